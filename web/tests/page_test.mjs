// The page in a real browser, opened from file:// with the network blocked: the window's
// behaviour, digit for digit against the native program, in the window's layout and in the
// phone's, with axe-core finding nothing.
//
//   node page_test.mjs PAGE RECTS_JSON VARNOKE_CALC NODE_MODULES chromium|firefox

import { readFileSync } from "node:fs";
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
        // A task later the page has written what follows the box and opened the next one.
        await new Promise((later) => setTimeout(later, 0));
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
        console.error(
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
        small: targets.filter((e) => rect(e).height < 44 || rect(e).width < 44).map((e) => e.id),
        outside: [...document.querySelectorAll(".client *")]
          .filter((e) => rect(e).right > 360.5)
          .map((e) => e.id || e.tagName),
        order: [...document.querySelectorAll("input, #Command1")].map((e) => [e.id, rect(e).top]),
        modes: [...document.querySelectorAll("input")].map((e) => e.inputMode),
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
    same(layout.modes, Array(11).fill("decimal"), "input modes");
    await typeInputs(page, workedExamples[0]);
    const run = await calculateByHand(page);
    same(run.fields.Text11, expectedRun(workedExamples[0]).results[6], "corrected L on the phone");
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
    [...document.querySelectorAll("input")].map((input) => ({
      id: input.id,
      label: [...input.labels].map((l) => l.textContent).join(""),
      unit: (input.getAttribute("aria-describedby") ?? "")
        .split(" ")
        .filter(Boolean)
        .map((id) => document.getElementById(id).textContent)
        .join(""),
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

// --- the runner ---

const puppeteer = nodeModule(nodeModules, "puppeteer-core");
const { browser, close, version } = await launch(puppeteer, kind);
// Firefox takes its language at start, so a test in another language gets a browser of its own.
const localeBrowsers = new Map();
async function browserFor(locale) {
  if (!locale || kind === "chromium") return browser;
  if (!localeBrowsers.has(locale))
    localeBrowsers.set(locale, await launch(puppeteer, kind, locale));
  return localeBrowsers.get(locale).browser;
}
console.log(`# ${kind}: ${version}`);
let failures = 0;
try {
  for (const entry of tests) {
    let page;
    try {
      const opened = await openPage(
        await browserFor(entry.locale),
        pagePath,
        entry.viewport ?? wide,
      );
      if (entry.locale) {
        await withLocale(opened.page, kind, entry.locale);
      }
      page = opened.page;
      const { leaks, errors } = opened;
      await entry.run({ page });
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
      console.log(`ok - ${entry.name}`);
    } catch (error) {
      ++failures;
      console.log(
        `not ok - ${entry.name}\n  ${error instanceof Failure ? error.message : error.stack}`,
      );
    } finally {
      await page?.close();
    }
  }
} finally {
  for (const started of localeBrowsers.values()) await started.close();
  await close();
}
console.log(
  failures ? `# ${failures} of ${tests.length} failed in ${kind}` : `# all passed in ${kind}`,
);
process.exit(failures ? 1 : 0);
