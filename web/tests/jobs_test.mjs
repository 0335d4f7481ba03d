// The page's 按用途设计 in a real browser, opened from file:// with the network blocked: each job
// sized, shown and downloaded as varnoke-calc sizes and writes it, wrong entries and jobs out
// of reach said on their field, the section from the keyboard alone, axe-core finding nothing,
// and the phone's layout; the window above it never moves.
//
//   node jobs_test.mjs PAGE VARNOKE_CALC NODE_MODULES chromium|firefox

import { execFileSync } from "node:child_process";
import { readdirSync } from "node:fs";
import {
  axeViolations,
  check,
  downloadFolder,
  phone,
  run,
  same,
  sameBytes,
  setText,
  settle,
  testSuite,
} from "./harness.mjs";

const [pagePath, nativeProgram, nodeModules, kind] = process.argv.slice(2);
if (!kind) {
  console.error("usage: node jobs_test.mjs PAGE VARNOKE_CALC NODE_MODULES BROWSER");
  process.exit(2);
}

const { tests, test } = testSuite();
const downloads = downloadFolder();
const english = { ...process.env, LC_ALL: "C.UTF-8", LANGUAGE: "" };
const chinese = { ...process.env, LC_ALL: "zh_CN.UTF-8", LANG: "zh_CN.UTF-8", LANGUAGE: "" };
const wr90 = ["22.86", "10.16", "10"];

// A job as a user gives it: the window's a, b and freq, the job's kind and the section's
// fields by id; and the command line that asks varnoke-calc for it.
const jobs = {
  exact: { feed: wr90, kind: "exact", fields: { JobGain: "100" }, args: ["--exact", "--gain", "100"] },
  exactDb: {
    feed: ["7.112", "3.556", "35"],
    kind: "exact",
    fields: { JobGain: "23.5", JobGainUnit: "db" },
    args: ["--exact", "--gain-db", "23.5"],
  },
  textbook: {
    feed: wr90,
    kind: "exact",
    fields: { JobGain: "100", JobPhaseS: "0.25", JobPhaseT: "0.375" },
    args: ["--exact", "--gain", "100", "--phase", "0.25,0.375"],
  },
  widths: {
    feed: wr90,
    kind: "beamwidths",
    fields: { JobWidthE: "30", JobWidthH: "35", JobLevel: "10" },
    args: ["--beamwidth", "30,35", "--level", "10"],
  },
  halfPower: {
    feed: ["47.55", "22.15", "5"],
    kind: "beamwidths",
    fields: { JobWidthE: "20", JobWidthH: "18", JobLevel: "" },
    args: ["--beamwidth", "20,18"],
  },
  dish: { feed: wr90, kind: "dish", fields: { JobFocalRatio: "0.6" }, args: ["--dish", "0.6"] },
  bestDish: {
    feed: wr90,
    kind: "dish",
    fields: { JobFocalRatio: "0.45", JobTaperMode: "best" },
    args: ["--dish", "0.45", "--taper", "best"],
  },
  deepDish: {
    feed: ["15.799", "7.899", "15"],
    kind: "dish",
    fields: { JobFocalRatio: "0.3", JobTaper: "12" },
    args: ["--dish", "0.3", "--taper", "12"],
  },
  // A dish whose rim is seen at 102.7°: its feed's patterns drawn out to 180°.
  wideDish: {
    feed: wr90,
    kind: "dish",
    fields: { JobFocalRatio: "0.2", JobTaperMode: "best" },
    args: ["--dish", "0.2", "--taper", "best"],
  },
};

function commandLine(job) {
  return ["--a", job.feed[0], "--b", job.feed[1], "--freq", job.feed[2], ...job.args];
}
function nativeCsv(job) {
  return execFileSync(nativeProgram, [...commandLine(job), "--format", "csv"], {
    env: english,
    encoding: "utf8",
  });
}
// The header and the row of a one-row CSV without quotes, as a map of columns to texts.
function csvRow(text) {
  const [header, row] = text.trimEnd().split("\n").map((line) => line.split(","));
  return Object.fromEntries(header.map((name, i) => [name, row[i]]));
}
function nativeFile(job, choices) {
  const args = [...commandLine(job), "--export", choices.kind, "--output", "-"];
  args.push("--wall", choices.wall ?? "1");
  if (choices.kind === "svg") {
    args.push("--lang", "zh", "--page", choices.page ?? "a4", "--tabs", choices.tabs ?? "0");
  }
  return execFileSync(nativeProgram, args, { env: chinese, maxBuffer: 1 << 28 });
}
function nativeRefusal(job) {
  try {
    execFileSync(nativeProgram, commandLine(job), { env: chinese, stdio: "pipe" });
  } catch (error) {
    return error.stderr.toString().replace(/^varnoke-calc: /, "").trimEnd();
  }
  throw new Error(`varnoke-calc sizes ${commandLine(job).join(" ")}`);
}

// What each job's fields hold unless the job says otherwise: the section's own defaults.
const defaultFields = {
  exact: { JobGain: "100", JobGainUnit: "ratio", JobPhaseS: "", JobPhaseT: "" },
  beamwidths: { JobWidthE: "30", JobWidthH: "35", JobLevel: "10" },
  dish: { JobFocalRatio: "0.6", JobTaperMode: "level", JobTaper: "10" },
};

// Puts the job into the window and the section as a user does, every field of the job's kind
// set, those it does not name to the section's defaults.
async function enterJob(page, job) {
  for (const [i, id] of ["Text1", "Text2", "Text3"].entries()) await setText(page, `#${id}`, job.feed[i]);
  await page.select("#JobKind", job.kind);
  for (const [id, text] of Object.entries({ ...defaultFields[job.kind], ...job.fields })) {
    const [select, disabled] = await page.$eval(`#${id}`, (e) => [e.tagName === "SELECT", e.disabled]);
    if (select) await page.select(`#${id}`, text);
    else if (!disabled) await setText(page, `#${id}`, text);
  }
}

async function designByHand(page, job) {
  await enterJob(page, job);
  await page.click("#JobButton");
  await settle(page);
}

async function shown(page) {
  return page.evaluate(() => {
    const rows = (id) =>
      [...document.querySelectorAll(`#${id} tbody tr`)].map((tr) =>
        [...tr.cells].map((td) => td.textContent),
      );
    const polylines = (id) =>
      [...document.querySelectorAll(`#${id} polyline`)].map((p) => p.getAttribute("points"));
    const edge = document.querySelector("#job-pattern-plot [data-mark=edge]");
    const frame = document.querySelector("#job-pattern-plot rect");
    return {
      hidden: document.getElementById("JobResult").hidden,
      error: document.getElementById("JobError").textContent,
      invalid: [...document.querySelectorAll("[aria-invalid=true]")].map((e) => e.id),
      focus: document.activeElement?.id,
      horn: rows("JobHorn"),
      table: rows("JobTable"),
      band: polylines("job-band-plot").map((p) => p.split(" ").length),
      pattern: polylines("job-pattern-plot").map((p) => p.split(" ").length),
      edge: edge ? Number(edge.getAttribute("x1")) : null,
      frame: frame ? ["x", "width"].map((name) => Number(frame.getAttribute(name))) : null,
      taper: Boolean(document.querySelector("#job-pattern-plot [data-mark=taper]")),
    };
  });
}

// The column names of the figures the table shows, in its order: the CSV's after P.
function figureColumns(row) {
  const names = Object.keys(row);
  return names.slice(names.indexOf("P") + 1);
}

test("each job's horn, figures and CSV are varnoke-calc's for the same job", async ({ page }) => {
  for (const [name, job] of Object.entries(jobs)) {
    await designByHand(page, job);
    const csv = nativeCsv(job);
    const row = csvRow(csv);
    const seen = await shown(page);
    check(!seen.hidden, `no result for ${name}: ${seen.error}`);
    same(
      seen.horn,
      [
        ["口径边 A", row.A, "mm"],
        ["口径边 B", row.B, "mm"],
        ["张开段长度 P", row.P, "mm"],
      ],
      `the horn of ${name}`,
    );
    same(
      seen.table.map(([, text]) => text),
      figureColumns(row).map((column) => row[column] || "—"),
      `the figures of ${name}`,
    );
    same(seen.table.length, job.kind === "dish" ? 18 : 13, `the figures' rows of ${name}`);
    const dish = job.kind === "dish";
    // The feed's TE10 band in round steps: 8.2 to 12.45 GHz by 0.05 for WR-90.
    if (job.feed[0] === "22.86") same(seen.band, [86], `${name}'s band plot`);
    check(seen.band.length === 1 && seen.band[0] > 40, `${name}'s band plot: ${seen.band}`);
    // In steps of 0.5°, to 90°, or to 180° where a dish's rim is seen beyond 85°.
    const widest = dish && Number(row.edge_angle) > 85 ? 180 : 90;
    same(seen.pattern, Array(2).fill(2 * widest + 1), `${name}'s patterns`);
    same(seen.edge !== null, dish, `the edge angle marked for ${name}`);
    same(seen.taper, dish && job.fields.JobTaperMode !== "best", `the taper's level drawn for ${name}`);
    if (dish) {
      // 0° is at the left of the plot's frame and the widest angle at its right.
      const [left, width] = seen.frame;
      const expected = left + (Number(row.edge_angle) / widest) * width;
      check(Math.abs(seen.edge - expected) < 1e-6, `the edge of ${name} at ${seen.edge}, not ${expected}`);
    }
    await page.select("#JobFileKind", "csv");
    await page.click("#JobDownload");
    sameBytes(await downloads.take("varnoke-job.csv"), Buffer.from(csv), `the CSV of ${name}`);
  }
});

test("the job's files are byte for byte what varnoke-calc --export writes for the job", async ({
  page,
}) => {
  const cases = [
    [jobs.exact, { kind: "stl" }],
    [jobs.exact, { kind: "svg", page: "a3", tabs: "8" }],
    [jobs.widths, { kind: "openems", wall: "2.5" }],
    [jobs.dish, { kind: "svg" }],
    [jobs.dish, { kind: "stl", wall: "0.8" }],
    [jobs.bestDish, { kind: "openems" }],
  ];
  let designed = null;
  for (const [job, choices] of cases) {
    if (designed !== job) await designByHand(page, job);
    designed = job;
    await page.select("#JobFileKind", choices.kind);
    await setText(page, "#JobWall", choices.wall ?? "1");
    if (choices.kind === "svg") {
      await page.select("#JobPage", choices.page ?? "a4");
      await setText(page, "#JobTabs", choices.tabs ?? "0");
    }
    await page.click("#JobDownload");
    const name = { stl: "horn.stl", svg: `horn-${choices.page ?? "a4"}.svg`, openems: "horn.py" }[
      choices.kind
    ];
    sameBytes(await downloads.take(name), nativeFile(job, choices), `${name} of ${commandLine(job).join(" ")}`);
    const status = await page.$eval("#JobStatus", (e) => e.textContent);
    check(status.startsWith(`已生成 ${name}`), `the status says ${JSON.stringify(status)}`);
  }
  // The horn downloaded is the one designed, whatever the fields say since.
  await setText(page, "#JobFocalRatio", "0.9");
  await page.select("#JobFileKind", "stl");
  await setText(page, "#JobWall", "1");
  await page.click("#JobDownload");
  sameBytes(await downloads.take("horn.stl"), nativeFile(jobs.bestDish, { kind: "stl" }), "the STL after the field changed");
});

test("a wrong entry is said on its field, a job out of reach in varnoke-calc's words, and neither offers a file", async ({
  page,
}) => {
  await designByHand(page, jobs.exact);
  const wrong = [
    [{ ...jobs.exact, feed: ["22.86", "x", "10"] }, "Text2", "宽边（b）：'x' 不是有效数值"],
    [{ ...jobs.exact, feed: ["22.86", "10.16", ""] }, "Text3", "工作频率（Freq）：'' 不是有效数值"],
    [{ ...jobs.exact, fields: { JobGain: "100 dB" } }, "JobGain", "增益指标：'100 dB' 不是有效数值"],
    [{ ...jobs.textbook, fields: { ...jobs.textbook.fields, JobPhaseT: "y" } }, "JobPhaseT", "相位常数 t：'y' 不是有效数值"],
    [{ ...jobs.widths, fields: { ...jobs.widths.fields, JobLevel: "-" } }, "JobLevel", "电平：'-' 不是有效数值"],
    [{ ...jobs.dish, fields: { JobFocalRatio: "0.6", JobTaperMode: "level", JobTaper: "ten" } }, "JobTaper", "锥削：'ten' 不是有效数值"],
  ];
  for (const [job, field, message] of wrong) {
    await designByHand(page, job);
    const seen = await shown(page);
    same([seen.error, seen.invalid, seen.focus, seen.hidden], [message, [field], field, true], `${field} wrong`);
  }
  const outOfReach = [
    { ...jobs.exact, fields: { JobGain: "1.5" }, args: ["--exact", "--gain", "1.5"] },
    { ...jobs.exact, feed: ["22.86", "10.16", "5"] },
    { ...jobs.widths, fields: { JobWidthE: "8", JobWidthH: "60", JobLevel: "" }, args: ["--beamwidth", "8,60"] },
    { ...jobs.widths, fields: { JobWidthE: "30", JobWidthH: "170", JobLevel: "" }, args: ["--beamwidth", "30,170"] },
    { ...jobs.dish, fields: { JobFocalRatio: "0.2", JobTaperMode: "level", JobTaper: "10" }, args: ["--dish", "0.2"] },
    { ...jobs.dish, fields: { JobFocalRatio: "0", JobTaperMode: "level", JobTaper: "10" }, args: ["--dish", "0"] },
  ];
  for (const job of outOfReach) {
    await designByHand(page, job);
    const seen = await shown(page);
    same([seen.error, seen.invalid, seen.hidden], [nativeRefusal(job), [], true], commandLine(job).join(" "));
  }
  // A wall that is no thickness is said in the status line and downloads nothing.
  await designByHand(page, jobs.exact);
  await page.select("#JobFileKind", "stl");
  await setText(page, "#JobWall", "0");
  await page.click("#JobDownload");
  await settle(page);
  same(
    await page.evaluate(() => [document.getElementById("JobStatus").textContent, document.activeElement.id]),
    ["壁厚须为正的毫米数，请检查！", "JobWall"],
    "a wall of 0",
  );
  same(readdirSync(downloads.folder), [], "what a wall of 0 downloads");
});

test("按用途设计 from the keyboard alone: every control in reading order, Enter and Space press", async ({
  page,
}) => {
  for (const [i, id] of ["Text1", "Text2", "Text3"].entries()) await setText(page, `#${id}`, wr90[i]);
  await page.focus("#JobKind");
  const focused = () => page.evaluate(() => document.activeElement?.id);
  const tabs = async (count) => {
    const seen = [];
    for (let i = 0; i < count; ++i) {
      await page.keyboard.press("Tab");
      seen.push(await focused());
    }
    return seen;
  };
  same(await tabs(5), ["JobGain", "JobGainUnit", "JobPhaseS", "JobPhaseT", "JobButton"], "Tab for the exact gain");
  await page.keyboard.press("Enter");
  await settle(page);
  same((await shown(page)).horn[0][1], csvRow(nativeCsv(jobs.exact)).A, "A after Enter on 开始设计");
  // The dish by the arrow keys on the job's list; only its own fields take the focus.
  await page.focus("#JobKind");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowDown");
  same(await page.$eval("#JobKind", (e) => e.value), "dish", "the job after two arrows down");
  same(await tabs(4), ["JobFocalRatio", "JobTaperMode", "JobTaper", "JobButton"], "Tab for the dish");
  await page.keyboard.press(" ");
  await settle(page);
  same((await shown(page)).horn[0][1], csvRow(nativeCsv(jobs.dish)).A, "A after Space on 开始设计");
  // The best feed has no taper to type: Tab passes over it.
  await page.focus("#JobTaperMode");
  await page.keyboard.press("ArrowDown");
  same(await tabs(1), ["JobButton"], "Tab from the best feed's choice");
  // On to the files: the CSV needs no wall, page nor tabs.
  await page.focus("#JobFileKind");
  for (const key of ["ArrowDown", "ArrowDown", "ArrowDown"]) await page.keyboard.press(key);
  same(await page.$eval("#JobFileKind", (e) => e.value), "csv", "the file after three arrows down");
  same(await tabs(1), ["JobDownload"], "Tab from the CSV's choice");
  await page.keyboard.press("Enter");
  sameBytes(await downloads.take("varnoke-job.csv"), Buffer.from(nativeCsv(jobs.dish)), "the CSV by Enter");
  same(await focused(), "JobDownload", "the focus after the download");
});

test("in a browser set to German the job's numbers are read with a decimal comma", { locale: "de-DE" }, async ({
  page,
}) => {
  const german = [
    [{ feed: ["22,86", "10,16", "10"], kind: "dish", fields: { JobFocalRatio: "0,6", JobTaper: "12,5" } },
      ["--a", "22.86", "--b", "10.16", "--freq", "10", "--dish", "0.6", "--taper", "12.5"]],
    [{ feed: ["22,86", "10,16", "10"], kind: "beamwidths", fields: { JobWidthE: "30,5", JobWidthH: "35", JobLevel: "6,5" } },
      ["--a", "22.86", "--b", "10.16", "--freq", "10", "--beamwidth", "30.5,35", "--level", "6.5"]],
    [{ feed: ["7,112", "3,556", "35"], kind: "exact", fields: { JobGain: "23,5", JobGainUnit: "db" } },
      ["--a", "7.112", "--b", "3.556", "--freq", "35", "--exact", "--gain-db", "23.5"]],
  ];
  for (const [job, args] of german) {
    await designByHand(page, job);
    const row = csvRow(execFileSync(nativeProgram, [...args, "--format", "csv"], { env: english, encoding: "utf8" }));
    same((await shown(page)).horn.map(([, text]) => text), [row.A, row.B, row.P], `the horn of ${args.join(" ")}`);
  }
  // A point is no decimal point there, as the window has it.
  await designByHand(page, { feed: ["22,86", "10.16", "10"], kind: "exact", fields: {} });
  const seen = await shown(page);
  same([seen.error, seen.invalid, seen.hidden], ["宽边（b）：'10.16' 不是有效数值", ["Text2"], true], "10.16 in German");
});

// Where the window's controls are: none of them moves when the section shows a horn.
async function windowRects(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll(".window [id]")].map((e) => {
      const r = e.getBoundingClientRect();
      return [e.id, r.left, r.top + window.scrollY, r.width, r.height];
    }),
  );
}

test("axe-core finds nothing in the section with a dish's feed shown, and the window stays put", async ({
  page,
}) => {
  const before = await windowRects(page);
  same(await axeViolations(page, nodeModules), [], "axe violations before a design");
  await designByHand(page, jobs.dish);
  same(await axeViolations(page, nodeModules), [], "axe violations with the feed shown");
  await designByHand(page, { ...jobs.widths, fields: { JobWidthE: "8", JobWidthH: "60", JobLevel: "" } });
  same(await axeViolations(page, nodeModules), [], "axe violations with a refusal shown");
  same(await windowRects(page), before, "the window's controls");
  const labelled = await page.evaluate(() =>
    [...document.querySelectorAll("#Jobs input, #Jobs select")]
      .filter((control) => control.labels.length === 0)
      .map((control) => control.id),
  );
  same(labelled, [], "the section's controls without a label");
});

test("the phone layout at 360 × 740: one column, no sideways scrolling, 44 px targets, decimal keypads", { viewport: phone }, async ({ page }) => {
  for (const job of [jobs.exact, jobs.widths, jobs.dish]) {
    await designByHand(page, job);
    const layout = await page.evaluate(() => {
      const rect = (e) => e.getBoundingClientRect();
      const controls = [...document.querySelectorAll("#Jobs input, #Jobs select, #Jobs button")].filter((e) =>
        e.checkVisibility(),
      );
      return {
        scrollWidth: document.documentElement.scrollWidth,
        small: controls.filter((e) => rect(e).height < 44 || rect(e).width < 44).map((e) => e.id),
        outside: [...document.querySelectorAll("#Jobs *")].filter((e) => rect(e).right > 360.5).map((e) => e.id || e.tagName),
        modes: [...document.querySelectorAll("#Jobs input")].filter((e) => e.inputMode !== "decimal").map((e) => e.id),
        tops: controls.map((e) => rect(e).top),
        plot: rect(document.getElementById("job-pattern-plot")).width,
      };
    });
    check(layout.scrollWidth <= 360, `with ${job.kind} shown the page is ${layout.scrollWidth} px wide`);
    same(layout.small, [], `targets under 44 px for ${job.kind}`);
    same(layout.outside, [], `the section beyond the screen's right edge for ${job.kind}`);
    same(layout.modes, [], "the section's fields without the decimal keypad");
    check(layout.tops.every((top, i) => i === 0 || top > layout.tops[i - 1]), `not one column for ${job.kind}`);
    check(layout.plot > 300, `the pattern plot is ${layout.plot} px wide`);
  }
  same(await axeViolations(page, nodeModules), [], "axe violations on the phone");
});

process.exit(await run(tests, { pagePath, nodeModules, kind, downloads }));
