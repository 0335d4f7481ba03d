// How soon the page is usable and how fast a click answers, in each browser: the time from the
// start of navigation to data-ready over fresh tabs, and for the worked example the time from
// the click on 开始计算 to the notice, and from 确定 to the seven results written.
//
//   node page_bench.mjs PAGE NODE_MODULES [BROWSER...] (default: chromium firefox)

import { launch, nodeModule } from "./browsers.mjs";
import { pathToFileURL } from "node:url";

const [pagePath, nodeModules, ...kinds] = process.argv.slice(2);
const loads = 20;
const clicks = 200;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
function percentile95(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.95))];
}
const ms = (value) => `${value.toFixed(2)} ms`;

// Stamps the moment data-ready appears, in the page's own clock (0 = start of navigation).
function stampReadiness() {
  // The script runs before <html> exists, so it watches the whole document.
  new MutationObserver((_, observer) => {
    if (document.documentElement?.hasAttribute("data-ready")) {
      window.__readyAt = performance.now();
      observer.disconnect();
    }
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ["data-ready"] });
}

async function readiness(browser) {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(stampReadiness);
    await page.goto(pathToFileURL(pagePath).href);
    await page.waitForSelector("html[data-ready]");
    times.push(await page.evaluate(() => window.__readyAt));
    await page.close();
  }
  return times;
}

async function clickLatency(browser) {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForSelector("html[data-ready]");
  const result = await page.evaluate(async (count) => {
    const ids = ["Text1", "Text2", "Text3", "Text4"];
    ["22.86", "10.16", "10", "100"].forEach((t, i) => (document.getElementById(ids[i]).value = t));
    const toBox = [];
    const toResults = [];
    for (let i = 0; i < count; ++i) {
      document.getElementById("Text11").value = "";
      const clicked = performance.now();
      document.getElementById("Command1").click();
      toBox.push(performance.now() - clicked);
      const dismissed = performance.now();
      document.getElementById("MessageOk").click();
      // The page writes the results in a continuation of the click, a microtask turn later.
      for (let turn = 0; turn < 8 && !document.getElementById("Text11").value; ++turn) await null;
      if (!document.getElementById("Text11").value) throw new Error("no results written");
      toResults.push(performance.now() - dismissed);
      await new Promise((later) => setTimeout(later, 0)); // the command ends after its writes
    }
    return { toBox, toResults };
  }, clicks);
  await page.close();
  return result;
}

const puppeteer = nodeModule(nodeModules, "puppeteer-core");
for (const kind of kinds.length ? kinds : ["chromium", "firefox"]) {
  const { browser, close, version } = await launch(puppeteer, kind);
  try {
    const ready = await readiness(browser);
    const { toBox, toResults } = await clickLatency(browser);
    console.log(`${kind} (${version})`);
    console.log(
      `  ready after opening   median ${ms(median(ready))}, 95 % ${ms(percentile95(ready))} (${loads} fresh tabs)`,
    );
    console.log(
      `  click to notice       median ${ms(median(toBox))}, 95 % ${ms(percentile95(toBox))} (${clicks} clicks)`,
    );
    console.log(
      `  确定 to seven results  median ${ms(median(toResults))}, 95 % ${ms(percentile95(toResults))}`,
    );
  } finally {
    await close();
  }
}
