// What the page's browser tests share: checks that name what differs, a runner that gives each
// test a fresh tab with the network blocked and fails it on a leak, a script error or anything
// stored, the downloads' folder, and axe-core.

import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launch, nodeModule, openPage, withLocale } from "./browsers.mjs";

export class Failure extends Error {}
export function check(condition, message) {
  if (!condition) throw new Failure(message);
}
export function same(actual, expected, what) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  check(a === e, `${what}: got ${a}, expected ${e}`);
}
export function sameBytes(actual, expected, what) {
  if (actual.equals(expected)) return;
  const at = actual.findIndex((byte, i) => byte !== expected[i]);
  throw new Failure(
    `${what}: ${actual.length} bytes, expected ${expected.length}; first difference at byte ${at}`,
  );
}

export const wide = { width: 1024, height: 900 };
export const phone = { width: 360, height: 740, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

// Lets the page finish what an event started: two animation frames.
export async function settle(page) {
  await page.evaluate(
    () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
  );
}

// Replaces a field's text as a user does: select it all, delete, type.
export async function setText(page, selector, text) {
  await page.click(selector, { count: 3 });
  await page.keyboard.press("Backspace");
  if (text) await page.type(selector, text);
}

export async function axeViolations(page, nodeModules) {
  const source = readFileSync(`${nodeModules}/node_modules/axe-core/axe.min.js`, "utf8");
  await page.evaluate(source);
  return page.evaluate(async () => {
    const results = await axe.run(document);
    return results.violations.map(
      (v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`,
    );
  });
}

// Tests registered with test(name, [{ viewport, locale }], body), run in order by run().
export function testSuite() {
  const tests = [];
  const test = (name, ...rest) => {
    const body = rest.pop();
    tests.push({ name, body, viewport: rest[0]?.viewport, locale: rest[0]?.locale });
  };
  return { tests, test };
}

// The folder the browser saves the page's downloads in, and the wait for one of them.
export function downloadFolder() {
  const folder = mkdtempSync(join(tmpdir(), "varnoke-downloads-"));
  const partial = () =>
    readdirSync(folder).filter((f) => f.endsWith(".part") || f.endsWith(".crdownload"));
  return {
    folder,
    // Waits until the browser has saved the file under the name; returns its bytes and removes
    // it, so that the next file of that name gets it again. A download that never comes fails
    // after a minute rather than holding the run.
    async take(name) {
      const path = join(folder, name);
      const done = () => {
        try {
          return statSync(path).size > 0 && partial().length === 0;
        } catch {
          return false; // not there yet
        }
      };
      for (let waited = 0; !done(); waited += 50) {
        check(waited < 60000, `no ${name} downloaded; the folder holds ${readdirSync(folder)}`);
        await new Promise((later) => setTimeout(later, 50));
      }
      const bytes = readFileSync(path);
      rmSync(path);
      return bytes;
    },
    remove: () => rmSync(folder, { recursive: true, force: true }),
  };
}

// Runs the tests in the browser, each in a fresh tab on the page: TAP lines, and the exit
// status 1 where any failed.
export async function run(tests, { pagePath, nodeModules, kind, downloads }) {
  const puppeteer = nodeModule(nodeModules, "puppeteer-core");
  const { browser, close, version } = await launch(puppeteer, kind, null, downloads?.folder);
  // Firefox takes its language at start, so a test in another language gets a browser of its own.
  const localeBrowsers = new Map();
  const browserFor = async (locale) => {
    if (!locale || kind === "chromium") return browser;
    if (!localeBrowsers.has(locale))
      localeBrowsers.set(locale, await launch(puppeteer, kind, locale, downloads?.folder));
    return localeBrowsers.get(locale).browser;
  };
  console.log(`# ${kind}: ${version}`);
  let failures = 0;
  try {
    for (const entry of tests) {
      let page;
      try {
        const opened = await openPage(await browserFor(entry.locale), pagePath, entry.viewport ?? wide);
        if (entry.locale) await withLocale(opened.page, kind, entry.locale);
        page = opened.page;
        await entry.body({ page });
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
        same(opened.leaks, [], "requests that left the file");
        same(opened.errors, [], "script errors");
        console.log(`ok - ${entry.name}`);
      } catch (error) {
        ++failures;
        console.log(`not ok - ${entry.name}\n  ${error instanceof Failure ? error.message : error.stack}`);
      } finally {
        await page?.close();
      }
    }
  } finally {
    for (const started of localeBrowsers.values()) await started.close();
    await close();
    downloads?.remove();
  }
  console.log(failures ? `# ${failures} of ${tests.length} failed in ${kind}` : `# all passed in ${kind}`);
  return failures ? 1 : 0;
}
