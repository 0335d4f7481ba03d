// The WebAssembly core against the native one: the same designs through the page's Calculate
// command under node and through varnoke-calc --format csv, compared digit for digit: every
// result text, how many results were written, and every message.
//
//   node core_vs_native.mjs CORE_JS VARNOKE_CALC [COUNT] [SEED]

import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { edgeDesigns, randomDesign, randomSource } from "./designs.mjs";
import { commandLineConventions, nativeAnswers, resultFields } from "./native.mjs";

const [corePath, nativeProgram, countText = "100000", seedText = "18"] = process.argv.slice(2);
if (!corePath || !nativeProgram) {
  console.error("usage: node core_vs_native.mjs CORE_JS VARNOKE_CALC [COUNT] [SEED]");
  process.exit(2);
}

// The same answer read off the steps the page's command plays back.
function pageAnswer(steps) {
  const results = [];
  const messages = [];
  for (const step of steps) {
    if (step.kind === "write") {
      if (step.field !== resultFields[results.length]) {
        throw new Error(`wrote ${step.field} where ${resultFields[results.length]} comes next`);
      }
      results.push(step.text);
    } else {
      messages.push(step);
    }
  }
  const stop = messages.find((m) => m.icon === "exclamation");
  return { results, message: stop ? stop.prompt : "", messages };
}

const require = createRequire(import.meta.url);
const core = await require(corePath)({
  wasmBinary: readFileSync(corePath.replace(/\.js$/, ".wasm")),
});

// The page reads the core's tables of the inputs and results: the inputs are the program's
// columns, in its order, and the results go to the fields the window writes them to.
const inputNames = core.inputFields().map((f) => f.name);
if (inputNames.join(",") !== "a,b,freq,gain") {
  throw new Error(`the core's inputs are ${inputNames}, the program's columns a,b,freq,gain`);
}
const resultIds = core.resultFields().map((f) => f.field);
if (resultIds.join(",") !== resultFields.join(",")) {
  throw new Error(`the core writes the results to ${resultIds}, not ${resultFields}`);
}

const random = randomSource(Number(seedText));
const designs = [...edgeDesigns];
// The worked example with each input in turn no number: each field's own prompt.
for (let i = 0; i < inputNames.length; ++i) {
  designs.push(["22.86", "10.16", "10", "100"].map((text, k) => (k === i ? "x" : text)));
}
for (let i = 0; i < Number(countText); ++i) designs.push(randomDesign(random));

const native = nativeAnswers(nativeProgram, designs);
if (native.length !== designs.length) {
  throw new Error(`varnoke-calc answered ${native.length} of ${designs.length} designs`);
}
let differences = 0;
const stops = new Map();
for (let i = 0; i < designs.length; ++i) {
  const page = pageAnswer(core.calculate(designs[i], commandLineConventions));
  const expected = native[i];
  const same =
    page.results.length === expected.results.length &&
    page.results.every((text, k) => text === expected.results[k]) &&
    page.message === expected.message;
  stops.set(page.message || "(all seven)", (stops.get(page.message || "(all seven)") ?? 0) + 1);
  if (!same) {
    if (++differences <= 10) {
      console.error(`design ${JSON.stringify(designs[i])}:`);
      console.error(`  page   ${JSON.stringify(page.results)} ${page.message}`);
      console.error(`  native ${JSON.stringify(expected.results)} ${expected.message}`);
    }
  }
}
console.log(
  `${designs.length} designs (${edgeDesigns.length} edge cases), ${differences} differences`,
);
for (const [message, count] of stops) console.log(`  ${String(count).padStart(7)}  ${message}`);
process.exit(differences === 0 ? 0 : 1);
