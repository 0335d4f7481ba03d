// The native program's answers, the oracle of the web page's tests: varnoke-calc --format csv
// over a batch of designs.

import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// The result fields in the order the Calculate command writes them.
// The command line reads numbers with the period as decimal point and no group separator: the
// conventions to give the page's core for the native program's digits.
export const commandLineConventions = {
  decimalSeparator: ".",
  groupSeparator: "",
  zeroDigit: "0",
  primaryGroupSize: 3,
  secondaryGroupSize: 3,
};

export const resultFields = ["Text5", "Text6", "Text8", "Text9", "Text7", "Text10", "Text11"];

function parseCsv(text) {
  const rows = [];
  let row = [];
  let field = "";
  let quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') {
        field += '"';
        ++i;
      } else if (c === '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c === '"') {
      quoted = true;
    } else if (c === ",") {
      row.push(field);
      field = "";
    } else if (c === "\n") {
      row.push(field);
      rows.push(row);
      row = [];
      field = "";
    } else {
      field += c;
    }
  }
  return rows;
}

function csvField(text) {
  return /[",;\t\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

// What the native program answers for each design: results in computing order, and the message
// of a stop (or of the first input that is not a number), empty when all seven were computed.
export function nativeAnswers(nativeProgram, designs) {
  const folder = mkdtempSync(join(tmpdir(), "varnoke-web-"));
  try {
    const input = join(folder, "designs.csv");
    const lines = ["a,b,freq,gain", ...designs.map((d) => d.map(csvField).join(","))];
    writeFileSync(input, lines.join("\n") + "\n");
    let output;
    try {
      output = execFileSync(nativeProgram, ["--input", input, "--format", "csv"], {
        maxBuffer: 1 << 30,
        stdio: ["ignore", "pipe", "ignore"],
      });
    } catch (error) {
      // 2: some entry is not a number; 3: some design stopped. The designs are chosen to do both.
      if (error.status !== 2 && error.status !== 3) throw error;
      output = error.stdout;
    }
    const [header, ...rows] = parseCsv(output.toString("utf8"));
    const column = (name) => header.indexOf(name);
    const first = column("A");
    return rows.map((row) => {
      const done = Number(row[column("results_done")]);
      return { results: row.slice(first, first + done), message: row[column("message")] };
    });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
