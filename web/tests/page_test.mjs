// The page in a real browser, opened from file:// with the network blocked: the window's
// behaviour, digit for digit against the native program, in the window's layout and in the
// phone's, with axe-core finding nothing.
//
//   node page_test.mjs PAGE RECTS_JSON VARNOKE_CALC NODE_MODULES chromium|firefox

import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, nodeModule, openPage, withLocale } from "./browsers.mjs";
import { edgeDesigns, randomDesign, randomSource } from "./designs.mjs";
import { nativeAnswers, resultFields } from "./native.mjs";

const [pagePath, rectsPath, nativeProgram, nodeModules, kind] = process.argv.slice(2);
if (!kind) {
  console.error("usage: node page_test.mjs PAGE RECTS_JSON VARNOKE_CALC NODE_MODULES BROWSER");
  process.exit(2);
}

const title = "------温馨提示------";
const notice = "程序中增益指标输入为无量纲的呦~~别搞错了喔~~";
const inputFields = ["Text1", "Text2", "Text3", "Text4"];
const allFields = Array.from({ length: 11 }, (_, i) => `Text${i + 1}`);
const wide = { width: 1024, height: 900 };
const phone = { width: 360, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
const workedExamples = [
  ["22.86", "10.16", "10", "100"],
  ["7.112", "3.556", "35", "500"],
];

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}
function same(actual, expected, what) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  check(a === e, `${what}: got ${a}, expected ${e}`);
}

// What the native program computes, and the boxes the window shows for it.
function expectedRun(design) {
  const [answer] = nativeAnswers(nativeProgram, [design]);
  return expectedFromAnswer(answer);
}
function expectedFromAnswer(answer) {
  const invalid = answer.results.length === 0 && answer.message.endsWith("输入有误，请检查！");
  const boxes = invalid
    ? [{ title, text: answer.message, icon: "exclamation" }]
    : [{ title, text: notice, icon: "information" }];
  if (!invalid && answer.message) boxes.push({ title, text: answer.message, icon: "exclamation" });
  return { results: answer.results, boxes };
}
// The eleven fields, in field order, after the results were written over those before.
function fieldsAfter(before, results, inputs = []) {
  const after = { ...before };
  results.forEach((text, i) => (after[resultFields[i]] = text));
  inputs.forEach((text, i) => (after[inputFields[i]] = text));
  return Object.fromEntries(allFields.map((id) => [id, after[id] ?? ""]));
}

// --- driving the page as a user does ---

async function fieldValues(page) {
  return page.evaluate(
    (ids) => Object.fromEntries(ids.map((id) => [id, document.getElementById(id).value])),
    allFields,
  );
}

async function typeInputs(page, texts) {
  for (let i = 0; i < inputFields.length; ++i) {
    const selector = `#${inputFields[i]}`;
    await page.click(selector, { count: 3 });
    await page.keyboard.press("Backspace");
    if (texts[i]) await page.type(selector, texts[i]);
  }
}

async function openBox(page) {
  return page.evaluate(() => {
    const box = document.getElementById("MessageBox");
    if (!box.open) return null;
    return {
      title: document.getElementById("MessageTitle").textContent,
      text: document.getElementById("MessageText").textContent,
      icon: box.dataset.icon,
      modal: box.matches(":modal"),
      focus: document.activeElement?.id,
    };
  });
}

// Lets the page finish what an event started: two animation frames.
async function settle(page) {
  await page.evaluate(
    () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
  );
}

// Presses 开始计算 with the mouse, then dismisses every box by its 确定 button, as the user
// would, checking each box while it is open; returns the boxes and the fields seen.
async function calculateByHand(page, { dismissWith = "click" } = {}) {
  await page.click("#Command1");
  const boxes = [];
  const fieldsWhileFirstBox = await fieldValues(page);
  for (let box = await openBox(page); box; box = await openBox(page)) {
    check(box.modal, "the message box is not modal");
    check(box.focus === "MessageOk", `the focus is on ${box.focus}, not on 确定, in the box`);
    boxes.push({ title: box.title, text: box.text, icon: box.icon });
    if (dismissWith === "click") await page.click("#MessageOk");
    else await page.keyboard.press(dismissWith);
    await settle(page);
  }
  const focus = await page.evaluate(() => document.activeElement?.id);
  check(focus === "Command1", `after the boxes the focus is on ${focus}, not on 开始计算`);
  return { boxes, fieldsWhileFirstBox, fields: await fieldValues(page) };
}

// The same by script inside the page, for many designs: the values set as a paste sets them,
// then the same click and the same 确定.
async function calculateInPage(page, texts) {
  return page.evaluate(
    async (inputs, texts, ids) => {
      inputs.forEach((id, i) => (document.getElementById(id).value = texts[i]));
      const box = document.getElementById("MessageBox");
      const boxes = [];
      document.getElementById("Command1").click();
      while (box.open) {
        boxes.push({
          title: document.getElementById("MessageTitle").textContent,
          text: document.getElementById("MessageText").textContent,
          icon: box.dataset.icon,
        });
        document.getElementById("MessageOk").click();
        // A task later the page has written what follows the box and opened the next one. A
        // message posted to ourselves is such a task; a zero timeout is too, but the browsers
        // hold back timeouts set from a timeout's own task by 4 ms after the fifth, which here
        // would add up to seconds of waiting.
        await new Promise((later) => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => {
            channel.port1.close();
            later();
          };
          channel.port2.postMessage(null);
        });
      }
      return {
        boxes,
        fields: Object.fromEntries(ids.map((id) => [id, document.getElementById(id).value])),
      };
    },
    inputFields,
    texts,
    allFields,
  );
}

// --- the tests ---

const tests = [];
// test(name, [{ viewport, locale }], body): each test gets a fresh tab on the page, in the
// browser's language `locale` where one is given.
const test = (name, ...rest) => {
  const run = rest.pop();
  tests.push({ name, run, viewport: rest[0]?.viewport, locale: rest[0]?.locale });
};

test("opens with every control under its name, all fields empty and the focus in Text1", async ({
  page,
}) => {
  const names = [
    ...allFields,
    "Command1",
    "Label24",
    "Image1",
    "Image2",
    "Image3",
    "Frame1",
    "Frame2",
    "Frame3",
    "Frame4",
    "Frame5",
  ];
  const missing = await page.evaluate(
    (ids) => ids.filter((id) => !document.getElementById(id)),
    names,
  );
  same(missing, [], "controls missing");
  same(Object.values(await fieldValues(page)), Array(11).fill(""), "fields at start");
  same(await page.evaluate(() => document.activeElement?.id), "Text1", "focus at start");
  same(await page.title(), "Varnoke---Varnoke 项目组", "page title");
  const link = await page.evaluate(() => {
    const a = document.getElementById("Label24");
    return { tag: a.tagName, href: a.getAttribute("href"), cursor: getComputedStyle(a).cursor };
  });
  same(link, { tag: "A", href: "http://varnoke.example/", cursor: "help" }, "credit line");
});

test("the worked examples: the notice first, then the native program's digits", async ({
  page,
}) => {
  let before = await fieldValues(page);
  // The box goes by 确定 and by Escape alike.
  for (const [design, dismissWith] of [
    [workedExamples[0], "click"],
    [workedExamples[1], "Escape"],
  ]) {
    await typeInputs(page, design);
    const expected = expectedRun(design);
    const run = await calculateByHand(page, { dismissWith });
    same(run.boxes, expected.boxes, `boxes for ${design}`);
    same(
      run.fieldsWhileFirstBox,
      fieldsAfter(before, [], design),
      "fields while the notice is open",
    );
    same(run.fields, fieldsAfter(before, expected.results, design), `fields for ${design}`);
    before = run.fields;
  }
});

test("each stop writes what was computed, warns, and leaves the other results as they were", async ({
  page,
}) => {
  const stops = [
    ["22.86", "10.16", "0", "100"],
    ["22.86", "10.16", "-0", "100"],
    ["22.86", "10.16", "10", "0"],
    ["22.86", "10.16", "10", "-0"],
    ["22.86", "10.16", "10", "-3"],
    ["135", "10.16", "10", "100"],
    ["22.86", "10.16", "1e-308", "100"],
  ];
  for (const design of stops) {
    await typeInputs(page, workedExamples[0]);
    const first = await calculateByHand(page);
    await typeInputs(page, design);
    const expected = expectedRun(design);
    check(expected.results.length < 7, `${design} does not stop`);
    const run = await calculateByHand(page);
    same(run.boxes, expected.boxes, `boxes for ${design}`);
    same(run.fields, fieldsAfter(first.fields, expected.results, design), `fields for ${design}`);
  }
});

test("a wrong entry warns about the first wrong field only and changes no result", async ({
  page,
}) => {
  await typeInputs(page, workedExamples[0]);
  const first = await calculateByHand(page);
  const wrong = [
    [["", "", "", ""], "长边（a）输入有误，请检查！"],
    [["22.86", "x", "", "100"], "宽边（b）输入有误，请检查！"],
    [["22.86", "10.16", "10GHz", "100"], "工作频率（Freq）输入有误，请检查！"],
    [["22.86", "10.16", "10", "100 dB"], "增益指标（Gain）输入有误，请检查！"],
  ];
  for (const [design, warning] of wrong) {
    await typeInputs(page, design);
    const run = await calculateByHand(page);
    same(
      run.boxes,
      [{ title, text: warning, icon: "exclamation" }],
      `boxes for ${JSON.stringify(design)}`,
    );
    same(run.boxes, expectedRun(design).boxes, "the native program's warning");
    same(run.fields, fieldsAfter(first.fields, [], design), "fields after a wrong entry");
  }
});

test("full-width digits, signs and points read as their ASCII forms", async ({ page }) => {
  const fullWidth = ["２２．８６", "１０。１６", "１０", "１００"];
  await typeInputs(page, fullWidth);
  const run = await calculateByHand(page);
  const expected = expectedRun(workedExamples[0]);
  same(run.boxes, expected.boxes, "boxes for full-width input");
  same(run.fields, fieldsAfter({}, expected.results, fullWidth), "fields for full-width input");
});

test("pasted text counts: the fields are read when the button is pressed", async ({ page }) => {
  await page.evaluate(() => {
    for (const [id, text] of [
      ["Text1", "22.86"],
      ["Text2", "10.16"],
      ["Text3", "10"],
      ["Text4", "100"],
    ]) {
      document.getElementById(id).value = text; // as a paste or a drop sets it: no key events
    }
  });
  const run = await calculateByHand(page);
  same(run.fields.Text5, expectedRun(workedExamples[0]).results[0], "A after pasted inputs");
});

test("Enter in a field does not press 开始计算; Enter and Space on the button do", async ({
  page,
}) => {
  await typeInputs(page, workedExamples[0]);
  for (const id of allFields) {
    await page.focus(`#${id}`);
    await page.keyboard.press("Enter");
    await settle(page);
    same(await openBox(page), null, `a box after Enter in ${id}`);
  }
  same((await fieldValues(page)).Text5, "", "A after Enter in the fields");
  for (const key of ["Enter", " "]) {
    await page.focus("#Command1");
    await page.keyboard.press(key);
    await settle(page);
    const box = await openBox(page);
    check(
      box && box.text === notice,
      `${JSON.stringify(key)} on the button shows ${JSON.stringify(box)}`,
    );
    await page.keyboard.press(key); // on 确定, which has the focus
    await settle(page);
    same(await openBox(page), null, `the box after ${JSON.stringify(key)} on 确定`);
    same(await page.evaluate(() => document.activeElement?.id), "Command1", "focus after the box");
  }
  same(
    (await fieldValues(page)).Text5,
    expectedRun(workedExamples[0]).results[0],
    "A after the key presses",
  );
});

test("1 000 random designs and every edge case give the native program's boxes and digits", async ({
  page,
  note,
}) => {
  const random = randomSource(1000);
  const designs = [...edgeDesigns, ...Array.from({ length: 1000 }, () => randomDesign(random))];
  const answers = nativeAnswers(nativeProgram, designs);
  let fields = await fieldValues(page);
  let differences = 0;
  for (let i = 0; i < designs.length; ++i) {
    const expected = expectedFromAnswer(answers[i]);
    const run = await calculateInPage(page, designs[i]);
    const want = fieldsAfter(fields, expected.results, designs[i]);
    if (
      JSON.stringify(run.boxes) !== JSON.stringify(expected.boxes) ||
      JSON.stringify(run.fields) !== JSON.stringify(want)
    ) {
      if (++differences <= 5)
        note(
          `  ${JSON.stringify(designs[i])}: ${JSON.stringify(run)} vs ${JSON.stringify({ boxes: expected.boxes, fields: want })}`,
        );
    }
    fields = run.fields;
  }
  same(differences, 0, `designs that differ of ${designs.length}`);
});

test("the window's layout: every control where the control table puts it", async ({ page }) => {
  const rects = JSON.parse(readFileSync(rectsPath, "utf8"));
  const placed = await page.evaluate((rows) => {
    const origin = (name) =>
      (name === "Form1"
        ? document.querySelector(".client")
        : document.getElementById(name)
      ).getBoundingClientRect();
    return rows.map((row) => {
      const box = document.getElementById(row.name).getBoundingClientRect();
      const parent = origin(row.parent);
      return {
        name: row.name,
        left: box.left - parent.left,
        top: box.top - parent.top,
        width: box.width,
        height: box.height,
      };
    });
  }, rects);
  const off = placed.filter((p, i) =>
    ["left", "top", "width", "height"].some((k) => Math.abs(p[k] - rects[i][k]) > 0.5),
  );
  same(
    off.map((p) => p.name),
    [],
    "controls off their place",
  );
  const client = await page.evaluate(() => {
    const box = document.querySelector(".client").getBoundingClientRect();
    return [box.width, box.height];
  });
  same(client, [665, 732], "client area");
  const natural = await page.evaluate(() =>
    ["Image1", "Image2", "Image3"].map((id) => {
      const img = document.getElementById(id);
      return (
        img.complete && img.naturalWidth === 2 * img.width && img.naturalHeight === 2 * img.height
      );
    }),
  );
  same(natural, [true, true, true], "pictures drawn at twice their size and shown at theirs");
});

test(
  "the phone layout at 360 × 740: one column, no sideways scrolling, 44 px targets",
  { viewport: phone },
  async ({ page }) => {
    const layout = await page.evaluate(() => {
      const targets = [...document.querySelectorAll("input, button, a")].filter(
        (e) => e.id !== "MessageOk",
      );
      const rect = (e) => e.getBoundingClientRect();
      return {
        scrollWidth: document.documentElement.scrollWidth,
        small: [...targets, ...document.querySelectorAll("select")]
          .filter((e) => e.checkVisibility())
          .filter((e) => rect(e).height < 44 || rect(e).width < 44)
          .map((e) => e.id),
        outside: [...document.querySelectorAll(".client *, .panel *")]
          .filter((e) => rect(e).right > 360.5)
          .map((e) => e.id || e.tagName),
        order: [...document.querySelectorAll(".client input, #Command1")].map((e) => [
          e.id,
          rect(e).top,
        ]),
        modes: [...document.querySelectorAll("input")].map((e) => [e.id, e.inputMode]),
      };
    });
    check(layout.scrollWidth <= 360, `the page is ${layout.scrollWidth} px wide`);
    same(layout.small, [], "targets under 44 px");
    same(layout.outside, [], "controls beyond the screen's right edge");
    const tops = layout.order.map(([, top]) => top);
    check(
      tops.every((top, i) => i === 0 || top > tops[i - 1]),
      `not one column: ${JSON.stringify(layout.order)}`,
    );
    // Numbers open the decimal keypad; the band's ':' and ';' need the keyboard.
    same(
      layout.modes,
      layout.modes.map(([id]) => [id, id === "AnalysisBand" ? "text" : "decimal"]),
      "input modes, the wall's, the tabs' and the distance's decimal too",
    );
    await typeInputs(page, workedExamples[0]);
    const run = await calculateByHand(page);
    same(run.fields.Text11, expectedRun(workedExamples[0]).results[6], "corrected L on the phone");
    // The 导出 section, now open, keeps to the screen and to 44 px targets as well.
    const opened = await page.evaluate(() => {
      const rect = (e) => e.getBoundingClientRect();
      const controls = [
        ...document.querySelectorAll("#Export input, #Export select, #Export button"),
      ];
      return {
        scrollWidth: document.documentElement.scrollWidth,
        small: controls.filter((e) => rect(e).height < 44 || rect(e).width < 44).map((e) => e.id),
        outside: [...document.querySelectorAll(".panel *")]
          .filter((e) => rect(e).right > 360.5)
          .map((e) => e.id || e.tagName),
      };
    });
    check(opened.scrollWidth <= 360, `with 导出 open the page is ${opened.scrollWidth} px wide`);
    same(opened.small, [], "targets under 44 px in 导出");
    same(opened.outside, [], "导出's controls beyond the screen's right edge");
    same(await axeViolations(page), [], "axe violations with 导出 open on the phone");
  },
);

// Every caption of the control table shown, in either layout: frames in their legend.
async function captionsShown(page) {
  const rows = JSON.parse(readFileSync(rectsPath, "utf8")).filter((row) => row.caption);
  return page.evaluate(
    (rows) =>
      rows
        .map((row) => {
          const control = document.getElementById(row.name);
          const shown = control.tagName === "FIELDSET" ? control.querySelector("legend") : control;
          const box = shown.getBoundingClientRect();
          return { name: row.name, ok: shown.textContent === row.caption && box.width > 0 };
        })
        .filter((row) => !row.ok)
        .map((row) => row.name),
    rows,
  );
}

test("the control table's captions, in the window's layout", async ({ page }) => {
  same(await captionsShown(page), [], "controls without their caption");
});

test("the control table's captions, in the phone layout", { viewport: phone }, async ({ page }) => {
  same(await captionsShown(page), [], "controls without their caption");
});

async function axeViolations(page) {
  const source = readFileSync(`${nodeModules}/node_modules/axe-core/axe.min.js`, "utf8");
  await page.evaluate(source);
  return page.evaluate(async () => {
    const results = await axe.run(document);
    return results.violations.map(
      (v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`,
    );
  });
}

test("axe-core finds nothing in the window's layout, nor with a box open", async ({ page }) => {
  same(await axeViolations(page), [], "axe violations");
  await typeInputs(page, workedExamples[0]);
  await page.click("#Command1");
  same(await axeViolations(page), [], "axe violations with the box open");
});

test("axe-core finds nothing in the phone layout", { viewport: phone }, async ({ page }) => {
  same(await axeViolations(page), [], "axe violations");
});

test("every caption labels its field and every unit describes it", async ({ page }) => {
  const names = await page.evaluate(() =>
    [...document.querySelectorAll(".client input, #analysis input")].map((input) => ({
      id: input.id,
      label: [...input.labels].map((l) => l.textContent).join(""),
      // The unit describes it first; a note may follow.
      unit: (input.getAttribute("aria-describedby") ?? "")
        .split(" ")
        .filter(Boolean)
        .map((id) => document.getElementById(id).textContent)[0] ?? "",
    })),
  );
  const units = {
    Text1: "mm",
    Text2: "mm",
    Text3: "GHz",
    Text4: "（无量纲）",
    Text5: "mm",
    Text6: "mm",
    Text7: "mm",
    Text8: "mm",
    Text9: "mm",
    Text10: "",
    Text11: "mm",
    AnalysisBand: "GHz",
    AnalysisDistance: "mm",
  };
  for (const { id, label, unit } of names) {
    check(label.length > 0, `${id} has no label`);
    same(unit, units[id], `the unit of ${id}`);
  }
  const alts = await page.evaluate(() => [...document.images].map((img) => img.alt.length > 0));
  same(alts, [true, true, true], "pictures with a text alternative");
});

test(
  "numbers in the browser's language: a decimal comma and dot groups in German",
  { locale: "de-DE" },
  async ({ page }) => {
    same(
      await page.evaluate(() => new Intl.NumberFormat().format(1234.5)),
      "1.234,5",
      "German numbers",
    );
    const expected = expectedRun(workedExamples[0]).results.map((text) => text.replace(".", ","));
    await typeInputs(page, ["22,86", "10,16", "1.000,0e-2", "100"]);
    const run = await calculateByHand(page);
    same(
      resultFields.map((id) => run.fields[id]),
      expected,
      "results written with a decimal comma",
    );
    await typeInputs(page, ["22.86", "10,16", "10", "100"]);
    same(
      (await calculateByHand(page)).boxes[0].text,
      "长边（a）输入有误，请检查！",
      "a decimal point in German",
    );
  },
);

// --- the 导出 section ---

// Where a tab's browser puts the page's downloads, a folder for each browser; each file is read
// and removed once it is complete.
const downloadFolders = new WeakMap();
const downloadsOf = (page) => downloadFolders.get(page);

// What varnoke-calc --export writes for the design and the page's choices: the page's templates
// are Chinese, as --lang zh writes them.
function nativeExport(design, choices) {
  const args = ["--a", design[0], "--b", design[1], "--freq", design[2], "--gain", design[3]];
  args.push("--export", choices.kind, "--output", "-");
  args.push("--length", choices.length ?? "L", "--wall", choices.wall ?? "1");
  if (choices.kind === "svg") {
    args.push("--lang", "zh", "--page", choices.page ?? "a4", "--tabs", choices.tabs ?? "0");
  }
  return execFileSync(nativeProgram, args, { maxBuffer: 1 << 28 });
}

async function setText(page, selector, text) {
  await page.click(selector, { count: 3 });
  await page.keyboard.press("Backspace");
  await page.type(selector, text);
}

// Sets the section's controls as a user does; those of the SVG only where the kind is svg.
async function chooseExport(page, choices) {
  await page.select("#ExportKind", choices.kind);
  await page.select("#ExportLength", choices.length ?? "L");
  await setText(page, "#ExportWall", choices.wall ?? "1");
  if (choices.kind === "svg") {
    await page.select("#ExportPage", choices.page ?? "a4");
    await setText(page, "#ExportTabs", choices.tabs ?? "0");
  }
}

function partialDownloads(downloads) {
  return readdirSync(downloads).filter((f) => f.endsWith(".part") || f.endsWith(".crdownload"));
}

// Presses 下载 (or another button that downloads) and waits until the browser has saved the
// file under the name; returns its bytes and removes it, so that the next file of that name gets
// it again. A download that never comes fails after a minute rather than holding the run.
// press: a function that presses 下载 otherwise than by a click (from the keyboard).
async function downloadByHand(page, name, button = "#ExportButton", press = null) {
  await (press ? press() : page.click(button));
  const downloads = downloadsOf(page);
  const path = join(downloads, name);
  const done = () => {
    try {
      return statSync(path).size > 0 && partialDownloads(downloads).length === 0;
    } catch {
      return false; // not there yet
    }
  };
  for (let waited = 0; !done(); waited += 50) {
    check(waited < 60000, `no ${name} downloaded; the folder holds ${readdirSync(downloads)}`);
    await new Promise((later) => setTimeout(later, 50));
  }
  const bytes = readFileSync(path);
  rmSync(path);
  if (button !== "#ExportButton") return bytes;
  const status = await page.evaluate(() => document.getElementById("ExportStatus").textContent);
  check(status.startsWith(`已生成 ${name}`), `the status says ${JSON.stringify(status)}`);
  return bytes;
}

function sameBytes(actual, expected, what) {
  if (actual.equals(expected)) return;
  const at = actual.findIndex((byte, i) => byte !== expected[i]);
  throw new Failure(
    `${what}: ${actual.length} bytes, expected ${expected.length}; first difference at byte ${at}`,
  );
}

async function exportState(page) {
  return page.evaluate(() => ({
    form: !document.getElementById("ExportForm").hidden,
    hint: !document.getElementById("ExportHint").hidden,
  }));
}

test("导出 is offered after a calculation that reached all seven results, and only then", async ({
  page,
}) => {
  const offered = { form: true, hint: false };
  const notOffered = { form: false, hint: true };
  same(await exportState(page), notOffered, "导出 at start");
  for (const [design, state] of [
    [["22.86", "10.16", "0", "100"], notOffered],
    [workedExamples[0], offered],
    [["135", "10.16", "10", "100"], notOffered],
    [workedExamples[1], offered],
    [["22.86", "x", "10", "100"], notOffered],
  ]) {
    await typeInputs(page, design);
    await calculateByHand(page);
    same(await exportState(page), state, `导出 after ${design}`);
  }
  same(
    await page.evaluate(() => document.getElementById("ExportDesign").textContent),
    "",
    "the design named while nothing is offered",
  );
  await typeInputs(page, workedExamples[0]);
  await calculateByHand(page);
  same(
    await page.evaluate(() => document.getElementById("ExportDesign").textContent),
    "上次计算的设计：a = 22.86 mm，b = 10.16 mm，Freq = 10 GHz，Gain = 100",
    "the design the files are made from",
  );
  // The SVG's own choices are there for the SVG only.
  const disabled = async () =>
    page.evaluate(() =>
      ["ExportPage", "ExportTabs"].map((id) => document.getElementById(id).disabled),
    );
  same(await disabled(), [true, true], "page and tabs for the STL");
  await page.select("#ExportKind", "svg");
  same(await disabled(), [false, false], "page and tabs for the SVG");
  const labelled = await page.evaluate(() =>
    [...document.querySelectorAll("#Export input, #Export select")]
      .filter((control) => control.labels.length === 0)
      .map((control) => control.id),
  );
  same(labelled, [], "the section's controls without a label");
  same(await axeViolations(page), [], "axe violations with 导出 open");
});

test("each download is byte for byte what varnoke-calc --export writes", async ({ page }) => {
  const cases = [
    [workedExamples[0], { kind: "stl" }],
    [workedExamples[0], { kind: "stl", length: "corrected", wall: "2.5" }],
    [workedExamples[0], { kind: "svg" }],
    [workedExamples[0], { kind: "svg", page: "a3", tabs: "8", length: "corrected" }],
    [workedExamples[0], { kind: "openems" }],
    [workedExamples[1], { kind: "svg", tabs: "5", wall: "0.8" }],
    [workedExamples[1], { kind: "openems", length: "corrected", wall: "3" }],
    [workedExamples[1], { kind: "stl", wall: "3" }],
  ];
  let calculated = null;
  for (const [design, choices] of cases) {
    if (calculated !== design) {
      await typeInputs(page, design);
      await calculateByHand(page);
      calculated = design;
    }
    await chooseExport(page, choices);
    const name = { stl: "horn.stl", svg: `horn-${choices.page ?? "a4"}.svg`, openems: "horn.py" }[
      choices.kind
    ];
    sameBytes(
      await downloadByHand(page, name),
      nativeExport(design, choices),
      `${name} for ${design} with ${JSON.stringify(choices)}`,
    );
  }
  // The template speaks Chinese: its labels are those of --lang zh, not of --lang en.
  check(
    !nativeExport(workedExamples[0], { kind: "svg" }).equals(
      execFileSync(nativeProgram, [
        ...["--a", "22.86", "--b", "10.16", "--freq", "10", "--gain", "100"],
        ...["--export", "svg", "--lang", "en", "--output", "-"],
      ]),
    ),
    "the Chinese and the English template are the same",
  );
});

test("导出 from the keyboard alone: Tab skips what the file does not use, Enter and Space download", async ({
  page,
}) => {
  await typeInputs(page, workedExamples[0]);
  await calculateByHand(page);
  const focused = () => page.evaluate(() => document.activeElement?.id);
  const tabs = async (count) => {
    const seen = [];
    for (let i = 0; i < count; ++i) {
      await page.keyboard.press("Tab");
      seen.push(await focused());
    }
    return seen;
  };
  // From the wall: the STL has no page and no tabs, so the next stop is 下载.
  await setText(page, "#ExportWall", "2");
  same(await tabs(1), ["ExportButton"], "Tab from the wall for the STL");
  sameBytes(
    await downloadByHand(page, "horn.stl", "#ExportButton", () => page.keyboard.press("Enter")),
    nativeExport(workedExamples[0], { kind: "stl", wall: "2" }),
    "the STL by Enter",
  );
  await page.select("#ExportKind", "svg");
  await page.focus("#ExportWall");
  same(
    await tabs(3),
    ["ExportPage", "ExportTabs", "ExportButton"],
    "Tab from the wall for the SVG",
  );
  sameBytes(
    await downloadByHand(page, "horn-a4.svg", "#ExportButton", () => page.keyboard.press(" ")),
    nativeExport(workedExamples[0], { kind: "svg", wall: "2" }),
    "the SVG by Space",
  );
  same(await focused(), "ExportButton", "the focus after a download");
});

test("a horn that cannot be built and a wrong wall or tab say why and download nothing", async ({
  page,
}) => {
  const status = () => page.evaluate(() => document.getElementById("ExportStatus").textContent);
  const invalid = () =>
    page.evaluate(() =>
      ["ExportWall", "ExportTabs"].filter(
        (id) => document.getElementById(id).getAttribute("aria-invalid") === "true",
      ),
    );
  // Gain 1 reaches all seven results, but L is negative and A narrower than a.
  await typeInputs(page, ["22.86", "10.16", "10", "1"]);
  await calculateByHand(page);
  same(await exportState(page), { form: true, hint: false }, "导出 for gain 1");
  for (const [choices, want] of [
    [{ kind: "stl" }, "未导出：喇叭长度 L 为 -1.404000 mm，喇叭的长度须为正数"],
    [
      { kind: "svg", length: "corrected" },
      "未导出：口径边 A（13.500000 mm）不比波导的 a（22.860000 mm）宽",
    ],
  ]) {
    await chooseExport(page, choices);
    await page.click("#ExportButton");
    same(await status(), want, `the status for ${JSON.stringify(choices)}`);
  }
  // A gain of 10^6 gives a horn, but one too large for paper or a printer.
  await typeInputs(page, ["22.86", "10.16", "10", "1e6"]);
  await calculateByHand(page);
  for (const [choices, want] of [
    [{ kind: "svg" }, "未导出：模板需要 1982724 页，最多只能有 1000 页"],
    [{ kind: "stl" }, "未导出：喇叭的最大尺寸为 2021616.000000 mm，STL 最多只能写到 100000 mm"],
  ]) {
    await chooseExport(page, choices);
    await page.click("#ExportButton");
    same(await status(), want, `the status for ${JSON.stringify(choices)}`);
  }
  await typeInputs(page, workedExamples[0]);
  await calculateByHand(page);
  for (const [choices, field, want] of [
    [{ kind: "stl", wall: "0" }, "ExportWall", "壁厚须为正的毫米数，请检查！"],
    [{ kind: "openems", wall: "1 mm" }, "ExportWall", "壁厚须为正的毫米数，请检查！"],
    [{ kind: "svg", tabs: "-1" }, "ExportTabs", "粘接边的宽度须为 0 或正的毫米数，请检查！"],
  ]) {
    await chooseExport(page, choices);
    await page.click("#ExportButton");
    same(await status(), want, `the status for ${JSON.stringify(choices)}`);
    same(await invalid(), [field], `the field marked for ${JSON.stringify(choices)}`);
    same(await page.evaluate(() => document.activeElement?.id), field, "the focus");
  }
  // Put right, the same press downloads and the mark goes.
  await chooseExport(page, { kind: "svg", tabs: "4" });
  sameBytes(
    await downloadByHand(page, "horn-a4.svg"),
    nativeExport(workedExamples[0], { kind: "svg", tabs: "4" }),
    "the template once the tabs are right",
  );
  same(await invalid(), [], "fields marked after a good press");
  same(readdirSync(downloadsOf(page)), [], "what the refused presses downloaded");
});

test("标准波导 fills a and b from the table varnoke-calc reads", async ({ page }) => {
  const options = await page.evaluate(() =>
    [...document.getElementById("Waveguide").options].map((o) => [o.value, o.textContent]),
  );
  same(options[0], ["", "自行输入 a 和 b"], "the first choice");
  const guides = options.slice(1);
  same([guides[0][0], guides.at(-1)[0], guides.length], ["WR-2300", "WR-3", 34], "the guides");
  const differing = [];
  for (const [name, text] of guides) {
    await page.select("#Waveguide", name);
    const sides = await page.evaluate(() => [Text1.value, Text2.value]);
    const csv = execFileSync(nativeProgram, [
      ...["--waveguide", name, "--freq", "10", "--gain", "100", "--format", "csv"],
    ]).toString();
    const native = csv.split("\n")[1].split(",").slice(0, 2);
    if (JSON.stringify(sides) !== JSON.stringify(native)) differing.push([name, sides, native]);
    check(text.includes(`（${sides[0]} × ${sides[1]} mm，`), `${name} shows ${text}`);
  }
  same(differing, [], "guides whose sides differ from varnoke-calc --waveguide's");
  // The R and BJ numbers name the same guide: WR-90 is R100 and BJ100.
  check(
    guides.some(([name, text]) => name === "WR-90" && text.startsWith("WR-90 · R100 · BJ100（")),
    "WR-90 is not shown as R100 and BJ100",
  );
  // WR-90 is the worked example's feed; typing another side leaves the list naming no guide.
  await page.select("#Waveguide", "WR-90");
  for (let i = 2; i < inputFields.length; ++i) {
    await setText(page, `#${inputFields[i]}`, workedExamples[0][i]);
  }
  const run = await calculateByHand(page);
  same(
    resultFields.map((id) => run.fields[id]),
    expectedRun(workedExamples[0]).results,
    "the worked example's digits from WR-90",
  );
  await page.type("#Text2", "1");
  same(await page.evaluate(() => Waveguide.value), "", "the list after b was changed");
});

test(
  "导出 in German: a decimal comma in the wall and in the guides' sides",
  { locale: "de-DE" },
  async ({ page }) => {
    await typeInputs(page, ["22,86", "10,16", "10", "100"]);
    await calculateByHand(page);
    await chooseExport(page, { kind: "stl", wall: "1,5" });
    sameBytes(
      await downloadByHand(page, "horn.stl"),
      nativeExport(workedExamples[0], { kind: "stl", wall: "1.5" }),
      "the STL with a 1,5 mm wall",
    );
    await page.select("#Waveguide", "WR-90");
    same(
      await page.evaluate(() => [Text1.value, Text2.value]),
      ["22,86", "10,16"],
      "WR-90's sides",
    );
  },
);

// --- 性能分析 ---

// What varnoke-calc --analyze writes for the design at the band (and distance), as CSV.
function nativeAnalysis(design, band, distance = "") {
  const [a, b, freq, gain] = design;
  const args = ["--a", a, "--b", b, "--freq", freq, "--gain", gain, "--analyze"];
  args.push("--at", band, "--format", "csv");
  if (distance) args.push("--distance", distance);
  return execFileSync(nativeProgram, args, { encoding: "utf8" });
}

function csvRows(text) {
  const [header, ...rows] = text.trimEnd().split("\n");
  const names = header.split(",");
  return rows.map((row) => Object.fromEntries(row.split(",").map((v, i) => [names[i], v])));
}

async function analysisShown(page) {
  return page.evaluate(() => {
    const section = document.getElementById("analysis");
    const polylines = (id) =>
      [...document.querySelectorAll(`#${id} polyline`)].map((p) => p.getAttribute("points"));
    return {
      hidden: section.hidden || section.getBoundingClientRect().height === 0,
      title: document.getElementById("AnalysisTitle").textContent,
      band: document.getElementById("AnalysisBand").value,
      distance: document.getElementById("AnalysisDistance").value,
      error: document.getElementById("AnalysisError").textContent,
      invalid: ["AnalysisBand", "AnalysisDistance", "Text3"].filter(
        (id) => document.getElementById(id).getAttribute("aria-invalid") === "true",
      ),
      stale: section.hasAttribute("data-stale"),
      csvDisabled: document.getElementById("AnalysisCsv").disabled,
      bandPoints: polylines("band-plot").map((p) => p.split(" ").length),
      patternPoints: polylines("pattern-plot").map((p) => p.split(" ").length),
      patternStart: polylines("pattern-plot").map((p) => p.split(" ")[0]),
      table: [...document.querySelectorAll("#AnalysisTable tbody tr")].map((row) => [
        ...[...row.cells].map((cell) => cell.textContent),
        row.cells[0].title,
      ]),
      windowBox: JSON.stringify(document.querySelector("main.window").getBoundingClientRect()),
      below:
        section.getBoundingClientRect().top >=
        document.querySelector("main.window").getBoundingClientRect().bottom,
    };
  });
}

// Types into a field of the section as a user does, replacing what it held.
async function typeAnalysisField(page, id, text) {
  await page.click(`#${id}`, { count: 3 });
  await page.keyboard.press("Backspace");
  if (text) await page.type(`#${id}`, text);
  await settle(page);
}

// Presses 下载 CSV and returns the file the browser saved, as text.
async function csvDownload(page) {
  return (await downloadByHand(page, "varnoke-analysis.csv", "#AnalysisCsv")).toString("utf8");
}

test("a complete calculation opens 性能分析 below the window, drawn and tabled from the core", async ({
  page,
}) => {
  check((await analysisShown(page)).hidden, "性能分析 shows before any calculation");
  const windowBefore = (await analysisShown(page)).windowBox;
  const design = workedExamples[0];
  await typeInputs(page, design);
  await calculateByHand(page);
  const shown = await analysisShown(page);
  check(!shown.hidden && shown.below, "性能分析 is not shown below the window");
  same(shown.title, "性能分析", "the section's title");
  same(shown.windowBox, windowBefore, "the window's box");
  // The TE10 band of a = 22.86 mm is 8.197 to 12.459 GHz; the default takes round steps in it.
  same([shown.band, shown.distance], ["8.2:12.45:0.05", ""], "the default band and distance");
  same(shown.bandPoints, [86], "the band plot's points");
  same(shown.patternPoints, [181, 181], "the patterns' points, 0 to 90 degrees by 0.5");
  same(shown.patternStart[0], shown.patternStart[1], "both planes start on the axis at 0 dB");
  // The row of varnoke-calc at the design frequency, in the words and units its text format
  // shows under a Chinese locale, each with the CSV column it is.
  const [expected] = csvRows(nativeAnalysis(design, design[2]));
  const labels = {
    at: ["频率", "GHz"],
    directivity: ["方向性系数", ""],
    directivity_dbi: ["方向性系数", "dBi"],
    efficiency: ["口径效率", ""],
    s: ["E 面相位误差 s", ""],
    t: ["H 面相位误差 t", ""],
    hpbw_e: ["E 面半功率波束宽度", "°"],
    hpbw_h: ["H 面半功率波束宽度", "°"],
    bw10_e: ["E 面 −10 dB 波束宽度", "°"],
    bw10_h: ["H 面 −10 dB 波束宽度", "°"],
    sidelobe_e: ["E 面副瓣电平", "dB"],
    sidelobe_h: ["H 面副瓣电平", "dB"],
    far_field: ["远场距离", "mm"],
  };
  same(
    shown.table,
    Object.entries(expected)
      .slice(7)
      .map(([name, text]) => [labels[name][0], text || "—", text ? labels[name][1] : "",
        `CSV 列名：${name}`]),
    "the table",
  );
});

test("下载 CSV is byte for byte what varnoke-calc --analyze --at BAND --format csv writes", async ({
  page,
}) => {
  for (const design of workedExamples) {
    await typeInputs(page, design);
    await calculateByHand(page);
    const { band } = await analysisShown(page);
    same(await csvDownload(page), nativeAnalysis(design, band), `the CSV of ${design} over ${band}`);
  }
  // A band and a distance of the user's own: a list, and a range at a finite distance.
  const design = workedExamples[0];
  await typeInputs(page, design);
  await calculateByHand(page);
  for (const [band, distance] of [["9;10.5;12", ""], ["8:12:0.25", "1500"]]) {
    await typeAnalysisField(page, "AnalysisBand", band);
    await typeAnalysisField(page, "AnalysisDistance", distance);
    same(
      await csvDownload(page),
      nativeAnalysis(design, band, distance),
      `the CSV over ${band} at ${distance || "the far field"}`,
    );
  }
});

test("a wrong band or distance says why and marks its field; an incomplete design hides it all", async ({
  page,
}) => {
  await typeInputs(page, workedExamples[0]);
  await calculateByHand(page);
  const cases = [
    ["AnalysisBand", "8:9", "频段：'8:9' 不是 START:STOP:STEP 形式的范围"],
    ["AnalysisBand", "5:9:1", "频段：频率必须高于馈电波导 TE10 模的截止频率 c/(2a)（5 GHz）"],
    ["AnalysisDistance", "0", "距离：距离必须大于 0"],
    ["AnalysisDistance", "0.0005", "距离：距离不能小于 0.001 mm"],
    ["AnalysisBand", "300000:300001:1", "频段：口径的 A 和 B 都不能超过该频率下的 10000 个波长（300000 GHz）"],
    ["AnalysisDistance", "far", "距离：'far' 不是有效数值"],
  ];
  for (const [id, text, error] of cases) {
    await typeAnalysisField(page, id, text);
    const shown = await analysisShown(page);
    same([shown.error, shown.invalid], [error, [id]], `${id} ${text}`);
    await page.click("#AnalysisCsv");
    await settle(page);
    same(readdirSync(downloadsOf(page)), [], `what ${id} ${text} downloads`);
    same([shown.bandPoints.length, shown.stale], [1, true], "the last plot kept, marked stale");
    await typeAnalysisField(page, id, id === "AnalysisBand" ? "8.2:12.45:0.05" : "");
    const putRight = await analysisShown(page);
    same([putRight.error, putRight.stale], ["", false], `the error after ${id} is put right`);
  }
  // The user's own band stays for the next design; the default follows a new feed.
  await typeAnalysisField(page, "AnalysisBand", "9:11:1");
  await typeInputs(page, ["22.86", "10.16", "9", "200"]);
  await calculateByHand(page);
  same((await analysisShown(page)).band, "9:11:1", "the user's band after a new design");
  await typeAnalysisField(page, "AnalysisBand", "");
  await typeInputs(page, ["7.112", "3.556", "35", "500"]);
  await calculateByHand(page);
  same((await analysisShown(page)).band, "26.4:40:0.2", "the default band of WR-28");
  await typeInputs(page, ["22.86", "10.16", "10", "0"]);
  await calculateByHand(page);
  check((await analysisShown(page)).hidden, "性能分析 shows after a design that stopped");
});

test("a design frequency the guide cannot carry is said on the design's inputs, the last horn's figures taken away", async ({
  page,
}) => {
  await typeInputs(page, workedExamples[0]);
  await calculateByHand(page);
  same((await analysisShown(page)).bandPoints, [86], "the worked example's band plot");
  // WR-90 at 5 GHz, below its cut-off of 6.557 GHz: the horn is sized, but not analysed there.
  await typeInputs(page, ["22.86", "10.16", "5", "100"]);
  await calculateByHand(page);
  const refused = await analysisShown(page);
  same(
    [refused.error, refused.invalid],
    ["工作频率：频率必须高于馈电波导 TE10 模的截止频率 c/(2a)（5 GHz）", ["Text3"]],
    "the refusal and the field it stands on",
  );
  same(
    [refused.bandPoints, refused.patternPoints, refused.table, refused.stale],
    [[], [], [], false],
    "the plots and the table of the last horn",
  );
  check(refused.csvDisabled, "下载 CSV is offered for a horn that cannot be analysed");
  await page.click("#AnalysisCsv");
  await settle(page);
  same(readdirSync(downloadsOf(page)), [], "what the refused horn downloads");
  // The next design that can be analysed takes the mark off its frequency.
  await typeInputs(page, workedExamples[0]);
  await calculateByHand(page);
  const again = await analysisShown(page);
  same([again.error, again.invalid, again.bandPoints], ["", [], [86]], "after a design at 10 GHz");
});

test("an empty 频段 is the default band, and the band's field takes what --at takes", async ({
  page,
}) => {
  const design = workedExamples[0];
  await typeInputs(page, design);
  await calculateByHand(page);
  await typeAnalysisField(page, "AnalysisBand", "");
  const shown = await analysisShown(page);
  same([shown.error, shown.invalid, shown.bandPoints], ["", [], [86]], "an empty band");
  same(
    await page.evaluate(() => AnalysisBand.placeholder),
    "8.2:12.45:0.05",
    "what the empty field shows",
  );
  same(await csvDownload(page), nativeAnalysis(design, "8.2:12.45:0.05"), "its CSV");
  // The pattern takes lists, ranges and full-width forms and tells other text apart; a phone
  // opens its full keyboard for ':' and ';'.
  const mismatched = await page.evaluate((texts) => texts.map((text) => {
    AnalysisBand.value = text;
    return AnalysisBand.validity.patternMismatch;
  }), ["8.2:12.45:0.05", "9;10.5;12", "9,10", "８．２：１２：１", "1e1", "8 GHz", "x"]);
  same(mismatched, [false, false, false, false, false, true, true], "the pattern's verdicts");
  same(await page.evaluate(() => AnalysisBand.inputMode), "text", "the band's input mode");
});

// Each plot's labels: their font sizes on the screen, and the pairs that run into each other,
// across (their extents meet) and up and down (their middles less than a font size apart;
// browsers' boxes for text differ in height).
async function plotLabels(page) {
  return page.evaluate(() =>
    ["band-plot", "pattern-plot"].map((id) => {
      const svg = document.getElementById(id);
      const labels = [...svg.querySelectorAll("text")].map((t) => {
        const r = t.getBoundingClientRect();
        // Its size in the plot's units, scaled as the plot is.
        const size = parseFloat(getComputedStyle(t).fontSize) * svg.getScreenCTM().a;
        return { text: t.textContent, left: r.left, right: r.right, middle: (r.top + r.bottom) / 2,
          size };
      });
      const sizes = labels.map((l) => l.size);
      const overlapping = [];
      labels.forEach((a, i) => labels.slice(i + 1).forEach((b) => {
        const across = a.left < b.right && b.left < a.right;
        if (across && Math.abs(a.middle - b.middle) < Math.max(a.size, b.size)) {
          overlapping.push([a.text, b.text]);
        }
      }));
      return { smallest: Math.min(...sizes), largest: Math.max(...sizes), count: labels.length,
        overlapping };
    }),
  );
}

test("the plots' labels stay readable and apart on a phone", { viewport: phone }, async ({
  page,
}) => {
  await typeInputs(page, workedExamples[0]);
  await calculateByHand(page);
  for (const [i, plot] of (await plotLabels(page)).entries()) {
    check(plot.count > 5, `plot ${i} has ${plot.count} labels`);
    // Shrunk with the plot, a label would be 6 px.
    check(plot.smallest >= 11.9, `plot ${i}'s smallest label is ${plot.smallest} px`);
    same(plot.overlapping, [], `plot ${i}'s overlapping labels`);
  }
});

test("the plots' labels are 12 px in the window's layout too", async ({ page }) => {
  await typeInputs(page, workedExamples[0]);
  await calculateByHand(page);
  for (const [i, plot] of (await plotLabels(page)).entries()) {
    check(
      plot.smallest >= 11.9 && plot.largest <= 12.1,
      `plot ${i}'s labels are ${plot.smallest} to ${plot.largest} px`,
    );
    same(plot.overlapping, [], `plot ${i}'s overlapping labels`);
  }
});

// The hint under the window, as the inputs stand.
async function designHint(page) {
  return page.evaluate(() => {
    const hint = document.getElementById("DesignHint");
    return { text: hint.textContent, role: hint.getAttribute("role"), shown: hint.checkVisibility() };
  });
}

const belowWr90 =
  "提示：5 GHz 低于 22.86 × 10.16 mm 波导 TE10 模的截止频率，波导中没有波传播；该波导只传 TE10 模的频段是 6.557 到 13.11 GHz";
const aboveWr90 =
  "提示：14 GHz 高于 22.86 × 10.16 mm 波导 TE20 模的截止频率，TE20 模与 TE10 模一同传播；该波导只传 TE10 模的频段是 6.557 到 13.11 GHz";

test("a hint beside the inputs gives the guide's band while the frequency is outside it", async ({
  page,
}) => {
  same(await designHint(page), { text: "", role: "status", shown: false }, "before any input");
  await page.select("#Waveguide", "WR-90");
  for (const [freq, text] of [["5", belowWr90], ["10", ""], ["14", aboveWr90], ["10GHz", ""]]) {
    await setText(page, "#Text3", freq);
    await settle(page);
    const hint = await designHint(page);
    same([hint.text, hint.shown], [text, text !== ""], `the hint at ${freq}`);
  }
  // b > a/2: TE01's cut-off ends the band.
  await typeInputs(page, ["20", "15", "12", "100"]);
  same(
    (await designHint(page)).text,
    "提示：12 GHz 高于 20 × 15 mm 波导 TE01 模的截止频率，TE01 模与 TE10 模一同传播；该波导只传 TE10 模的频段是 7.495 到 9.993 GHz",
    "the hint of a tall guide",
  );
  await typeInputs(page, ["-22.86", "10.16", "10", "100"]);
  same(
    (await designHint(page)).text,
    "提示：边长 a = -22.86 mm 不大于 0：结果与窗口算出的相同，但这样的尺寸做不出喇叭",
    "the hint of a side below 0",
  );
  // The calculation goes on as the window's, the hint beside it.
  const run = await calculateByHand(page);
  same(
    resultFields.map((id) => run.fields[id]),
    expectedRun(["-22.86", "10.16", "10", "100"]).results,
    "the results beside the hint",
  );
});

test("the hint in German: the band in the browser's numbers", { locale: "de-DE" }, async ({
  page,
}) => {
  await typeInputs(page, ["22,86", "10,16", "5", "100"]);
  same(
    (await designHint(page)).text,
    "提示：5 GHz 低于 22,86 × 10,16 mm 波导 TE10 模的截止频率，波导中没有波传播；该波导只传 TE10 模的频段是 6,557 到 13,11 GHz",
    "the hint",
  );
});

test("the redraw after a change of the distance fits in a frame (reported)", async ({
  page,
  note,
}) => {
  await typeInputs(page, workedExamples[0]);
  await calculateByHand(page);
  // The input event's work, layout included, and the time to the frame that shows it, each the
  // median of 40 changes; reported, not asserted, as a machine's load moves them.
  const times = await page.evaluate(async () => {
    const field = document.getElementById("AnalysisDistance");
    const work = [];
    const frame = [];
    for (let i = 0; i < 40; ++i) {
      const start = performance.now();
      field.value = String(800 + 50 * i);
      field.dispatchEvent(new Event("input"));
      document.getElementById("pattern-plot").getBoundingClientRect();
      work.push(performance.now() - start);
      await new Promise((done) => requestAnimationFrame(() => done()));
      frame.push(performance.now() - start);
    }
    const median = (values) => values.sort((x, y) => x - y)[values.length >> 1];
    return { work: median(work), frame: median(frame) };
  });
  note(
    `# ${kind}: redraw ${times.work.toFixed(2)} ms, to the next frame ${times.frame.toFixed(2)} ms`,
  );
  check(times.work > 0, "the redraw took no time at all");
});

// --- the runner ---

// The tests spend most of their time waiting for the browser to answer, not computing, so they
// run in several browsers at once, each with one tab open at a time and a download folder of
// its own; each test still gets a fresh tab. VARNOKE_PAGE_TEST_BROWSERS sets how many (1 runs
// them one after another).
const browserCount = Math.max(
  1,
  Math.min(tests.length, Number.parseInt(process.env.VARNOKE_PAGE_TEST_BROWSERS ?? "3", 10) || 1),
);
const puppeteer = nodeModule(nodeModules, "puppeteer-core");

// One browser of the pool, and the browsers in other languages it started: Firefox takes its
// language at start, so a test in another language gets a browser of its own.
async function startWorker() {
  const downloads = mkdtempSync(join(tmpdir(), "varnoke-downloads-"));
  let main;
  try {
    main = await launch(puppeteer, kind, null, downloads);
  } catch (error) {
    rmSync(downloads, { recursive: true, force: true });
    throw error;
  }
  const inLanguage = new Map();
  return {
    downloads,
    version: main.version,
    async browserFor(locale) {
      if (!locale || kind === "chromium") return main.browser;
      if (!inLanguage.has(locale))
        inLanguage.set(locale, await launch(puppeteer, kind, locale, downloads));
      return inLanguage.get(locale).browser;
    },
    async close() {
      await Promise.allSettled([...inLanguage.values(), main].map((started) => started.close()));
      rmSync(downloads, { recursive: true, force: true });
    },
  };
}

// Runs one test in a fresh tab of the worker's browser; returns the lines to print for it.
async function runTest(worker, entry) {
  const lines = [];
  const note = (text) => lines.push(text);
  // How long it took, for finding the slow ones; no test is judged by it.
  const started = performance.now();
  const seconds = () => ((performance.now() - started) / 1000).toFixed(1);
  let page;
  try {
    const opened = await openPage(
      await worker.browserFor(entry.locale),
      pagePath,
      entry.viewport ?? wide,
    );
    page = opened.page;
    downloadFolders.set(page, worker.downloads);
    if (entry.locale) {
      await withLocale(page, kind, entry.locale);
    }
    const { leaks, errors } = opened;
    await entry.run({ page, note });
    const stored = await page.evaluate(() => {
      let storage = 0;
      try {
        storage = localStorage.length + sessionStorage.length;
      } catch {
        storage = 0; // no storage at all for file:// here
      }
      return { storage, cookie: document.cookie };
    });
    same(stored, { storage: 0, cookie: "" }, "what the page stored");
    same(leaks, [], "requests that left the file");
    same(errors, [], "script errors");
    return { passed: true, lines: [...lines, `ok - ${entry.name} (${seconds()} s)`] };
  } catch (error) {
    return {
      passed: false,
      lines: [
        ...lines,
        `not ok - ${entry.name} (${seconds()} s)`,
        `  ${error instanceof Failure ? error.message : error.stack}`,
      ],
    };
  } finally {
    await page?.close();
  }
}

const started = await Promise.allSettled(Array.from({ length: browserCount }, startWorker));
const workers = started.filter((s) => s.status === "fulfilled").map((s) => s.value);
let failures = 0;
try {
  const refused = started.find((s) => s.status === "rejected");
  if (refused) throw refused.reason;
  console.log(`# ${kind}: ${workers[0].version}, ${browserCount} at once`);
  // Each worker takes the next test that none has taken; the results are printed in the tests'
  // order, each as soon as those before it are done.
  const results = new Array(tests.length);
  let next = 0;
  let printed = 0;
  const print = () => {
    for (; printed < tests.length && results[printed]; ++printed) {
      for (const line of results[printed].lines) console.log(line);
      if (!results[printed].passed) ++failures;
    }
  };
  await Promise.all(
    workers.map(async (worker) => {
      while (next < tests.length) {
        const index = next++;
        results[index] = await runTest(worker, tests[index]);
        print();
      }
    }),
  );
} finally {
  await Promise.all(workers.map((worker) => worker.close()));
}
console.log(
  failures ? `# ${failures} of ${tests.length} failed in ${kind}` : `# all passed in ${kind}`,
);
process.exit(failures ? 1 : 0);
