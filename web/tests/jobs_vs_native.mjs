// The page's 按用途设计 under node against varnoke-calc: for seeded jobs of the three kinds on
// feeds from L band to millimetre waves, the CSV the page offers must be byte for byte what
// varnoke-calc --exact, --beamwidth or --dish writes with --format csv, a job out of reach
// refused by both with the same Chinese sentence, and the job's files the bytes of
// varnoke-calc --export.
//
//   node jobs_vs_native.mjs CORE_JS VARNOKE_CALC [COUNT] [SEED]

import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { randomSource, textOf } from "./designs.mjs";
import { commandLineConventions } from "./native.mjs";

const [corePath, nativeProgram, countText = "120", seedText = "38"] = process.argv.slice(2);
if (!corePath || !nativeProgram) {
  console.error("usage: node jobs_vs_native.mjs CORE_JS VARNOKE_CALC [COUNT] [SEED]");
  process.exit(2);
}

const conventions = commandLineConventions;
const require = createRequire(import.meta.url);
const core = await require(corePath)({
  wasmBinary: readFileSync(corePath.replace(/\.js$/, ".wasm")),
});

// A job as the page gives it to the core, and the command line that asks varnoke-calc for it.
function job(kind, feed, texts, { gainInDecibels = false, phase = ["", ""] } = {}) {
  return { feed, job: { kind, texts, gainInDecibels, phase } };
}
function commandLine({ feed, job: j }) {
  const args = ["--a", feed[0], "--b", feed[1], "--freq", feed[2]];
  if (j.kind === "exact") {
    args.push("--exact", j.gainInDecibels ? "--gain-db" : "--gain", j.texts[0]);
    if (j.phase[0] || j.phase[1]) args.push("--phase", `${j.phase[0]},${j.phase[1]}`);
  } else if (j.kind === "beamwidths") {
    args.push("--beamwidth", `${j.texts[0]},${j.texts[1]}`);
    if (j.texts[2]) args.push("--level", j.texts[2]);
  } else {
    args.push("--dish", j.texts[0]);
    if (j.texts[1]) args.push("--taper", j.texts[1]);
  }
  return args;
}

// The line varnoke-calc refuses the job with, in Chinese as the page speaks; null where it
// sizes the horn.
function refusedInChinese(args) {
  try {
    execFileSync(nativeProgram, args, {
      env: { ...process.env, LC_ALL: "zh_CN.UTF-8", LANG: "zh_CN.UTF-8", LANGUAGE: "" },
      stdio: ["ignore", "pipe", "pipe"],
    });
    return null;
  } catch (error) {
    return error.stderr.toString().replace(/^varnoke-calc: /, "").trimEnd();
  }
}

const random = randomSource(Number(seedText));
const round = (value, digits) => textOf(Number(value.toPrecision(digits)));
// A feed from 3 mm to 200 mm, used from just above its cut-off to near the top of its band.
function randomFeed() {
  const a = 10 ** random.between(0.5, 2.3);
  const freq = (150 / a) * random.between(1.3, 1.9);
  return [round(a, random.pick([4, 6])), round(a * random.between(0.4, 0.55), 4), round(freq, 5)];
}

const jobs = [
  // The worked examples of the jobs' page, and each input left to its default.
  job("exact", ["22.86", "10.16", "10"], ["100"]),
  job("exact", ["22.86", "10.16", "10"], ["20"], { gainInDecibels: true }),
  job("exact", ["22.86", "10.16", "10"], ["100"], { phase: ["0.25", "0.375"] }),
  job("beamwidths", ["22.86", "10.16", "10"], ["30", "35", "10"]),
  job("beamwidths", ["22.86", "10.16", "10"], ["40", "35", ""]),
  job("dish", ["22.86", "10.16", "10"], ["0.6", ""]),
  job("dish", ["22.86", "10.16", "10"], ["0.6", "best"]),
  job("dish", ["7.112", "3.556", "35"], ["0.45", "12"]),
  // Out of reach: each refusal the page can meet, with the limit it names.
  job("exact", ["22.86", "10.16", "10"], ["2"]),
  job("exact", ["22.86", "10.16", "10"], ["0"]),
  job("exact", ["22.86", "10.16", "5"], ["100"]),
  job("exact", ["22.86", "10.16", "10"], ["100"], { phase: ["0", "0.375"] }),
  job("beamwidths", ["22.86", "10.16", "10"], ["8", "60", ""]),
  job("beamwidths", ["22.86", "10.16", "10"], ["30", "170", ""]),
  job("beamwidths", ["22.86", "10.16", "10"], ["30", "35", "0"]),
  job("beamwidths", ["22.86", "10.16", "10"], ["180", "35", ""]),
  job("dish", ["22.86", "10.16", "10"], ["0", ""]),
  job("dish", ["22.86", "10.16", "10"], ["0.2", ""]),
  job("dish", ["22.86", "10.16", "10"], ["0.6", "-3"]),
];
while (jobs.length < Number(countText)) {
  const feed = randomFeed();
  const kind = random.pick(["exact", "beamwidths", "dish"]);
  if (kind === "exact") {
    const db = random.uniform() < 0.5;
    const gain = random.between(8, 30);
    jobs.push(job("exact", feed, [db ? round(gain, 4) : round(10 ** (gain / 10), 6)], {
      gainInDecibels: db,
    }));
  } else if (kind === "beamwidths") {
    const h = random.between(8, 70);
    const e = h * random.between(0.7, 1.6);
    const level = random.pick(["", "3", "10", "6.5"]);
    jobs.push(job("beamwidths", feed, [round(e, 4), round(h, 4), level]));
  } else {
    const taper = random.pick(["", "8", "12.5", "best"]);
    jobs.push(job("dish", feed, [round(random.between(0.3, 1.2), 3), taper]));
  }
}

let compared = 0;
let refused = 0;
let differences = 0;
const differ = (what, page, expected) => {
  if (++differences <= 8) console.error(`${what}\n  page   ${page}\n  native ${expected}`);
};
for (const entry of jobs) {
  const args = commandLine(entry);
  const page = core.sizeJob(entry.feed, conventions, entry.job);
  const expected = refusedInChinese([...args, "--format", "csv"]);
  if (expected !== null || page.refusal !== undefined || page.invalid !== undefined) {
    ++refused;
    if (page.refusal !== expected) differ(args.join(" "), page.refusal ?? page.invalid, expected);
    continue;
  }
  ++compared;
  const csv = execFileSync(nativeProgram, [...args, "--format", "csv"], { encoding: "utf8" });
  if (page.csv !== csv) differ(args.join(" "), page.csv.split("\n")[1], csv.split("\n")[1]);
}

// The job's files, for the first jobs of each kind: every kind of file, some options.
const files = [
  [jobs[0], { kind: "stl", page: "a4", wall: "1", tabs: "0" }],
  [jobs[3], { kind: "svg", page: "a3", wall: "2", tabs: "8" }],
  [jobs[5], { kind: "openems", page: "a4", wall: "1.5", tabs: "0" }],
  [jobs[6], { kind: "svg", page: "a4", wall: "1", tabs: "0" }],
  [jobs[7], { kind: "stl", page: "a4", wall: "0.8", tabs: "0" }],
];
for (const [entry, choices] of files) {
  const page = core.exportJobFile(entry.feed, conventions, entry.job, choices);
  const args = [...commandLine(entry), "--export", choices.kind, "--output", "-"];
  args.push("--wall", choices.wall);
  if (choices.kind === "svg") args.push("--lang", "zh", "--page", choices.page, "--tabs", choices.tabs);
  const expected = execFileSync(nativeProgram, args, {
    env: { ...process.env, LC_ALL: "zh_CN.UTF-8", LANG: "zh_CN.UTF-8", LANGUAGE: "" },
    maxBuffer: 1 << 28,
  });
  ++compared;
  if (!page.bytes || !Buffer.from(page.bytes).equals(expected)) {
    differ(args.join(" "), `${page.bytes?.length ?? JSON.stringify(page)} bytes`, `${expected.length} bytes`);
  }
}

console.log(`${compared} jobs and files compared, ${refused} refused by both, ${differences} differences`);
process.exit(differences === 0 && compared > jobs.length / 2 ? 0 : 1);
