// Takes the README's pictures of the page: the window's layout and the phone's, each after the
// worked example, and with the notice open, the 导出 section below the window ready to
// download the worked example's Chinese template, and 按用途设计 with a dish's feed. Also a way to look at the page by hand.
//
//   node screenshots.mjs PAGE NODE_MODULES OUTPUT_DIR [BROWSER]

import { join } from "node:path";
import { launch, nodeModule, openPage } from "./browsers.mjs";

const [pagePath, nodeModules, outputDir, kind = "chromium"] = process.argv.slice(2);
const layouts = [
  { name: "wide", viewport: { width: 760, height: 860 }, fullPage: false },
  {
    name: "phone",
    viewport: { width: 360, height: 740, isMobile: true, hasTouch: true },
    fullPage: true,
  },
];

const puppeteer = nodeModule(nodeModules, "puppeteer-core");
const { browser, close } = await launch(puppeteer, kind);
try {
  for (const { name, viewport, fullPage } of layouts) {
    const { page } = await openPage(browser, pagePath, viewport);
    const inputs = ["22.86", "10.16", "10", "100"];
    for (let i = 0; i < inputs.length; ++i) await page.type(`#Text${i + 1}`, inputs[i]);
    await page.click("#Command1");
    await page.screenshot({ path: join(outputDir, `${kind}-${name}-notice.png`) });
    await page.click("#MessageOk");
    await page.evaluate(() => document.activeElement.blur());
    await page.screenshot({ path: join(outputDir, `${kind}-${name}.png`), fullPage });
    if (name === "wide") {
      await page.select("#Waveguide", "WR-90");
      await page.select("#ExportKind", "svg");
      await page.click("#ExportTabs", { count: 3 });
      await page.type("#ExportTabs", "8");
      await page.evaluate(() => document.activeElement.blur());
      const section = await page.$("#Export");
      await section.screenshot({ path: join(outputDir, `${kind}-export.png`) });
      // 按用途设计: the feed for a dish of f/D 0.6 on the window's WR-90 at 10 GHz.
      await page.select("#JobKind", "dish");
      await page.click("#JobButton");
      await page.evaluate(() => document.activeElement.blur());
      const jobs = await page.$("#Jobs");
      await jobs.screenshot({ path: join(outputDir, `${kind}-jobs.png`) });
    }
    await page.close();
  }
} finally {
  await close();
}
