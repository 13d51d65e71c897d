// The scoreboard page in a real browser: Debian's chromium, headless, driven through its
// DevTools protocol by puppeteer-core. The page server runs in page_fixture; a snapshot it
// is told to push must show on the open page (the time it took is printed), markup in a
// text shows as text, the page fits a phone's width, a second viewer that closes leaves the
// first one updating, and a screenshot is left for the docs. Every wait ends when what it
// waits for comes, or after kPatience.
// node page-test.js PAGE_FIXTURE SCREENSHOT.png
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const readline = require('node:readline');
// Without its tools the test is skipped (CTest's SKIP_RETURN_CODE), saying how to install them.
const kSkipped = 77;
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch {
  console.error('page test: skipped: puppeteer-core is not installed beside this script: scripts/install-deps.sh test installs it');
  process.exit(kSkipped);
}

const [fixturePath, screenshotPath] = process.argv.slice(2);
const chromium = ['/usr/lib/chromium/chromium', '/usr/bin/chromium'].find((p) => fs.existsSync(p));
if (!chromium) {
  console.error("page test: skipped: Debian's chromium is not installed: scripts/install-deps.sh test installs it");
  process.exit(kSkipped);
}

// A bound for a loaded machine, not a speed asked for.
const kPatience = 60000;

function fail(message) {
  console.error('page test: ' + message);
  process.exitCode = 1;
}

async function main() {
  const fixture = spawn(fixturePath, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: fixture.stdout })[Symbol.asyncIterator]();
  const next = async () => (await lines.next()).value;
  const url = await next();
  const push = async (score) => {
    fixture.stdin.write(`push ${score}\n`);
    if ((await next()) !== 'pushed') throw new Error('the fixture did not push');
  };

  const args = ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-dev-shm-usage'];
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  try {
    // Anything asked of another host than the page's would be an external resource.
    const foreign = [];
    const open = async () => {
      const page = await browser.newPage();
      page.setDefaultTimeout(kPatience);
      await page.setRequestInterception(true);
      page.on('request', (r) => {
        if (!r.url().startsWith(url)) foreign.push(r.url());
        r.continue();
      });
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      await page.goto(url, { waitUntil: 'load' });
      return page;
    };
    const scoreOn = (page) => page.$eval('#total-score', (e) => e.textContent);
    const showsScore = (page, score) =>
      page.waitForFunction((s) => document.getElementById('total-score')?.textContent === s, { timeout: kPatience },
                           String(score));

    const first = await open();
    if ((await scoreOn(first)) !== '40') fail('the fresh page shows ' + (await scoreOn(first)) + ', not 40');
    await first.waitForFunction(() => document.getElementById('state').textContent === 'live', { timeout: kPatience });

    const started = Date.now();
    await push(57);
    await showsScore(first, 57).catch(() => fail('score 57 did not show'));
    console.log(`score 57 on the page ${Date.now() - started} ms after the push`);

    const heading = await first.$eval('h1', (e) => ({ text: e.textContent, elements: e.children.length }));
    if (!heading.text.includes('<b>&amp;</b>') || heading.elements !== 0) fail('the heading is not plain text: ' + JSON.stringify(heading));
    const rows = await first.$$eval('tbody tr', (r) => r.map((row) => [...row.cells].map((c) => c.textContent).join(' ')));
    if (rows.length !== 7 || !rows[6].startsWith('Total 57 114')) fail('the table reads ' + JSON.stringify(rows));
    if ((await first.$$('.chart svg')).length !== 1) fail('the chart is not on the page');
    if (!(await first.$eval('pre.rates', (e) => e.textContent)).startsWith('rate: ')) fail('the rates are not on the page');
    const width = await first.evaluate(() => ({ page: document.documentElement.scrollWidth, screen: window.innerWidth }));
    if (width.page > width.screen) fail(`the page is ${width.page} px wide on a ${width.screen} px screen`);

    // A second viewer, then it goes; the first one carries on.
    const second = await open();
    await push(58);
    await showsScore(second, 58).catch(() => fail('the second viewer did not get score 58'));
    await second.close();
    await push(59);
    await showsScore(first, 59).catch(() => fail('score 59 did not show after the second viewer closed'));

    if (foreign.length) fail('the page asked for ' + foreign.join(', '));
    await first.screenshot({ path: screenshotPath, fullPage: true });
    console.log('screenshot: ' + screenshotPath);
  } finally {
    await browser.close();
    fixture.stdin.end('quit\n');
  }
}

main().catch((e) => fail(e.stack || String(e)));
