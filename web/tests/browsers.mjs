// Starting the browsers the page is tested in: Debian's Chromium and Firefox ESR, driven by
// puppeteer-core (CDP for Chromium, WebDriver BiDi for Firefox), each with a fresh profile and
// with every request that would leave the page's own file refused and recorded.

import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

export function nodeModule(folder, name) {
  return createRequire(resolve(folder, "package.json"))(name);
}

// The executable named by the setting, or the first of the names found on PATH.
export function findBrowser(setting, names) {
  if (process.env[setting]) return process.env[setting];
  for (const name of names) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not on PATH; try the next name
    }
  }
  return null;
}

export const browserKinds = {
  chromium: { setting: "VARNOKE_CHROMIUM", names: ["chromium", "chromium-browser"] },
  firefox: { setting: "VARNOKE_FIREFOX", names: ["firefox-esr", "firefox"] },
};

function chromiumArguments(profile) {
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to start as root with its sandbox.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return args;
}

// locale: a BCP 47 tag for the language the pages get their number conventions from. Firefox
// takes it from the environment when told to follow the system's regional settings; Chromium
// is given it per page (withLocale below). downloads: the folder where the pages' downloads go,
// without asking; none where not given.
export async function launch(puppeteer, kind, locale = null, downloads = null) {
  const executablePath = findBrowser(browserKinds[kind].setting, browserKinds[kind].names);
  if (!executablePath) throw new Error(`no ${kind} found; set ${browserKinds[kind].setting}`);
  const profile = mkdtempSync(join(tmpdir(), `varnoke-${kind}-`));
  const options =
    kind === "chromium"
      ? {
          browser: "chrome",
          executablePath,
          headless: true,
          args: chromiumArguments(profile),
          ...(downloads ? { downloadBehavior: { policy: "allow", downloadPath: downloads } } : {}),
        }
      : {
          browser: "firefox",
          executablePath,
          headless: true,
          userDataDir: profile,
          // No update checks, no telemetry, no captive-portal or connectivity probes.
          extraPrefsFirefox: {
            "network.captive-portal-service.enabled": false,
            "network.connectivity-service.enabled": false,
            "app.update.enabled": false,
            "browser.safebrowsing.malware.enabled": false,
            "browser.safebrowsing.phishing.enabled": false,
            "datareporting.policy.dataSubmissionEnabled": false,
            "toolkit.telemetry.enabled": false,
            ...(locale ? { "intl.regional_prefs.use_os_locales": true } : {}),
            ...(downloads
              ? {
                  "browser.download.folderList": 2,
                  "browser.download.dir": downloads,
                  "browser.download.useDownloadDir": true,
                  "browser.download.always_ask_before_handling_new_types": false,
                  "browser.download.alwaysOpenPanel": false,
                  "browser.download.start_downloads_in_tmp_dir": false,
                }
              : {}),
          },
          ...(locale
            ? { env: { ...process.env, LC_ALL: `${locale.replace("-", "_")}.UTF-8` } }
            : {}),
        };
  const browser = await puppeteer.launch(options);
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close, version: await browser.version() };
}

// A new tab on the page, with the network blocked: the page's own file, the pictures inlined
// in it and the files it makes (blob: addresses) pass, anything else is refused and kept in
// `leaks`.
export async function openPage(browser, pagePath, viewport) {
  const url = pathToFileURL(pagePath).href;
  const page = await browser.newPage();
  const leaks = [];
  await page.setViewport(viewport);
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    const target = request.url();
    if (target === url || target.startsWith("data:") || target.startsWith("blob:")) {
      request.continue();
    } else {
      leaks.push(target);
      request.abort();
    }
  });
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  // Chromium reports a request the page's policy refused on the console only.
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  await page.goto(url);
  await page.waitForSelector("html[data-ready]");
  return { page, leaks, errors };
}

// Makes the page's Intl answer in the given language, where the browser has a way to say so per
// page (Chromium's DevTools protocol); Firefox is started in it instead.
export async function withLocale(page, kind, locale) {
  if (kind === "chromium") {
    const session = await page.createCDPSession();
    await session.send("Emulation.setLocaleOverride", { locale });
  }
}
