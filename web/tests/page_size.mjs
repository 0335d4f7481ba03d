// The page must stay small enough to send to a phone: at most 320 KiB once gzipped, as static
// hosts serve it.
//
//   node page_size.mjs PAGE

import { readFileSync } from "node:fs";
import { gzipSync } from "node:zlib";

const limit = 320 * 1024;
const page = readFileSync(process.argv[2]);
const gzipped = gzipSync(page, { level: 9 }).length;
console.log(`${page.length} bytes, ${gzipped} gzipped (limit ${limit})`);
process.exit(gzipped <= limit ? 0 : 1);
