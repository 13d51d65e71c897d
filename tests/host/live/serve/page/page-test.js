// The scoreboard page in a real browser: Debian's chromium, headless, driven through its
// DevTools protocol by puppeteer-core. The page server runs in page_fixture; a snapshot it
// is told to push must show on the open page (the time it took is printed), with its last
// QSOs and what each was worth, the multipliers per band, the bands the last QSO's country still lacks,
// the rates as labelled figures and the log's time beside the clock's; markup in a text
// shows as text; a second viewer that closes leaves the first one updating; and a contest
// of a day fits a club screen, a small screen and a phone (layout.js), one screenshot each.
// Every wait ends when what it waits for comes, or after kPatience.
// node page-test.js PAGE_FIXTURE SCREENSHOT-PREFIX
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const readline = require('node:readline');
const { checkSizes, sizes } = require('./layout.js');
// Without its tools the test is skipped (CTest's SKIP_RETURN_CODE), saying how to install them.
const kSkipped = 77;
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch {
  console.error('page test: skipped: puppeteer-core is not installed beside this script: scripts/install-deps.sh test installs it');
  process.exit(kSkipped);
}

const [fixturePath, screenshotPrefix] = process.argv.slice(2);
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

function expectEqual(what, got, wanted) {
  if (JSON.stringify(got) !== JSON.stringify(wanted)) fail(`${what}: ${JSON.stringify(got)}, not ${JSON.stringify(wanted)}`);
}

// What the page says, read as a viewer reads it.
function readPage() {
  const texts = (selector) => [...document.querySelectorAll(selector)].map((e) => e.textContent.trim().replace(/\s+/g, ' '));
  const figures = {};
  for (const f of document.querySelectorAll('.figures > div'))
    figures[f.querySelector('dt').textContent] = f.querySelector('dd').textContent.trim();
  return {
    heading: texts('h1')[0],
    headingElements: document.querySelector('h1').children.length,
    logTime: texts('#log-time')[0],
    clockTime: texts('#clock-time')[0],
    lag: texts('.lag')[0],
    bandHeads: texts('.bands thead th'),
    bandRows: [...document.querySelectorAll('.bands tbody tr')].map((r) => [...r.cells].map((c) => c.textContent).join(' ')),
    recentHeading: texts('.recent h2')[0],
    recent: [...document.querySelectorAll('.recent tbody tr')].map((r) => ({
      call: r.cells[1].textContent, worth: r.cells[4].textContent.replace(/\s+/g, ' '), dupe: r.classList.contains('dupe') })),
    bandMults: texts('.band-mults li'),
    neededBands: texts('.band-mults li.needed .band'),
    neededLine: texts('.needed-line')[0],
    figures,
    images: document.querySelectorAll('img').length,
    charts: document.querySelectorAll('.chart svg').length,
  };
}

async function main() {
  const fixture = spawn(fixturePath, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: fixture.stdout })[Symbol.asyncIterator]();
  const next = async () => (await lines.next()).value;
  const scoreOf = (line) => {
    const m = /^score (\d+)$/.exec(line || '');
    if (!m) throw new Error('the fixture said ' + line);
    return m[1];
  };
  const url = await next();
  const firstScore = scoreOf(await next());
  const push = async (qsos) => {
    fixture.stdin.write(`push ${qsos}\n`);
    return scoreOf(await next());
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
      await page.setViewport(sizes.find((s) => s.name === 'phone').viewport);
      await page.goto(url, { waitUntil: 'load' });
      return page;
    };
    const scoreOn = (page) => page.$eval('#total-score', (e) => e.textContent);
    const showsScore = (page, score) =>
      page.waitForFunction((s) => document.getElementById('total-score')?.textContent === s, { timeout: kPatience }, score);

    const first = await open();
    if ((await scoreOn(first)) !== firstScore) fail(`the fresh page shows ${await scoreOn(first)}, not ${firstScore}`);
    await first.waitForFunction(() => document.getElementById('state').textContent === 'live', { timeout: kPatience });
    // 40 QSOs: the last one's country, F, has its multiplier on 20, 160, 10 and 80 only.
    const fresh = await first.evaluate(readPage);
    expectEqual('the bands still to work', fresh.neededBands, ['40', '15']);
    expectEqual('the line of the bands still to work', fresh.neededLine, 'Still to work for F: 40 15');

    const started = Date.now();
    const score57 = await push(57);
    await showsScore(first, score57).catch(() => fail(`score ${score57} did not show`));
    console.log(`score ${score57} on the page ${Date.now() - started} ms after the push`);

    const shown = await first.evaluate(readPage);
    if (!shown.heading.includes('<b>&amp;</b>') || shown.headingElements !== 0) fail('the heading is not plain text: ' + shown.heading);
    expectEqual('the band table heads', shown.bandHeads, ['Band', 'QSOs', 'Points', 'DXCC']);
    expectEqual('the Total row', shown.bandRows[6], 'Total 57 114 57');
    expectEqual('the times', [shown.logTime, shown.clockTime, shown.lag],
                ['2024-02-17 15:44', '2027-01-04 08:20', 'the log is 1051 days behind the clock']);
    // The latest first: QSO 57, the duplicate of QSO 56, QSO 56, then QSO 55 with markup for a call.
    expectEqual('the last QSOs heading', shown.recentHeading, 'The last 10 QSOs');
    expectEqual('the last QSOs', shown.recent.slice(0, 4).map((q) => [q.call, q.worth, q.dupe]), [
      ['HA6ABE', '+3 new multiplier', false], ['DL5ABD', '+0 duplicate', true], ['DL5ABD', '+3 new multiplier', false],
      ['<img src=x onerror=alert(1)>', '+3 new multiplier', false]]);
    if (shown.recent.length !== 10) fail(`${shown.recent.length} last QSOs, not 10`);
    if (shown.images !== 0) fail('a call became an image');
    expectEqual('the multipliers per band', shown.bandMults, ['160 9', '80 9', '40 10', '20 10', '15 10', '10 9']);
    expectEqual('the bands still to work', [shown.neededBands, shown.neededLine], [[], 'HA worked on every contest band']);
    // QSOs 43 to 57 are inside the hour up to the last one, the duplicates left out.
    expectEqual('the rates', [shown.figures['Last hour'], shown.figures['Best 60 min'], Object.keys(shown.figures).length],
                ['15 QSOs', '15 QSOs', 9]);
    if (shown.charts !== 1) fail('the chart is not on the page');

    // A second viewer, then it goes; the first one carries on.
    const second = await open();
    const score58 = await push(58);
    await showsScore(second, score58).catch(() => fail(`the second viewer did not get score ${score58}`));
    await second.close();
    const score59 = await push(59);
    await showsScore(first, score59).catch(() => fail(`score ${score59} did not show after the second viewer closed`));

    // A contest of a day at each size.
    const day = await push(360);
    await showsScore(first, day).catch(() => fail(`score ${day} did not show`));
    await checkSizes(first, fail, (size) => `${screenshotPrefix}-${size}.png`);

    if (foreign.length) fail('the page asked for ' + foreign.join(', '));
  } finally {
    await browser.close();
    fixture.stdin.end('quit\n');
  }
}

main().catch((e) => fail(e.stack || String(e)));
