// The page's analysis under node against varnoke-calc: for seeded designs that reach all seven
// results, the CSV the page offers (its default band, at the far field and at a distance) must
// be byte for byte what varnoke-calc --analyze --at BAND --format csv writes. This is also the
// check that the WebAssembly build prints the native analysis's digits.
//
//   node analysis_vs_native.mjs CORE_JS VARNOKE_CALC [COUNT] [SEED]

import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { randomSource, textOf } from "./designs.mjs";
import { commandLineConventions } from "./native.mjs";

const [corePath, nativeProgram, countText = "200", seedText = "29"] = process.argv.slice(2);
if (!corePath || !nativeProgram) {
  console.error("usage: node analysis_vs_native.mjs CORE_JS VARNOKE_CALC [COUNT] [SEED]");
  process.exit(2);
}

const conventions = commandLineConventions;

const require = createRequire(import.meta.url);
const core = await require(corePath)({
  wasmBinary: readFileSync(corePath.replace(/\.js$/, ".wasm")),
});

// Horns an engineer would size: a feed from millimetre waves to L band, just above its
// cut-off to near the top of its band, and gains from 10 to 35 dB.
const random = randomSource(Number(seedText));
const designs = [["22.86", "10.16", "10", "100"]];
while (designs.length < Number(countText)) {
  const a = 10 ** random.between(0.3, 2.3);
  const freq = (150 / a) * random.between(1.3, 1.9);
  const design = [a, a * random.between(0.4, 0.55), freq, 10 ** random.between(1, 3.5)];
  designs.push(design.map((v) => textOf(Number(v.toPrecision(random.pick([4, 6, 17]))))));
}

let compared = 0;
let differences = 0;
let refused = 0;
for (const [i, texts] of designs.entries()) {
  const defaults = core.analysisDefaults(texts, conventions);
  if (!defaults) continue; // a design that stopped early has no analysis
  const distance = i % 3 === 2 ? textOf(Number((random.between(300, 5000)).toFixed(1))) : "";
  const page = core.analysisCsv(texts, conventions, defaults.band, distance);
  const args = ["--a", texts[0], "--b", texts[1], "--freq", texts[2], "--gain", texts[3]];
  args.push("--analyze", "--at", defaults.band, "--format", "csv");
  if (distance) args.push("--distance", distance);
  let native;
  try {
    native = execFileSync(nativeProgram, args, { encoding: "utf8", stdio: "pipe" });
  } catch (error) {
    native = { refused: error.stderr };
  }
  if (page.invalid || native.refused) {
    // Both must refuse the same horn.
    ++refused;
    if (!page.invalid || !native.refused) {
      ++differences;
      console.error(`${JSON.stringify(texts)} ${defaults.band} ${distance}: page ${JSON.stringify(page.invalid ?? "")}, native ${native.refused ?? "wrote rows"}`);
    }
    continue;
  }
  ++compared;
  if (page.csv !== native) {
    if (++differences <= 5) {
      console.error(`${JSON.stringify(texts)} --at ${defaults.band} --distance ${distance}:`);
      console.error(`  page   ${page.csv.split("\n")[1]}`);
      console.error(`  native ${native.split("\n")[1]}`);
    }
  }
}
console.log(`${compared} horns compared, ${refused} refused by both, ${differences} differences`);
process.exit(differences === 0 && compared > designs.length / 2 ? 0 : 1);
