// The score page measured in the browser at the sizes it is made for: a club screen, a small
// screen and a phone. Nothing may stick out sideways, the large screen must show it all
// without scrolling, and text, score and chart labels must be large enough to read there.
'use strict';

const sizes = [
  { name: '1920', viewport: { width: 1920, height: 1080 }, minText: 16, wholeHeight: true },
  { name: '1200', viewport: { width: 1200, height: 900 }, minText: 14, wholeHeight: false },
  { name: 'phone', viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    minText: 14, wholeHeight: false },
];
const minScore = 64;
const minChartText = 12;

// Runs in the page: what sticks out, what is too small, in CSS pixels.
function measure(minText) {
  const name = (e) => e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') + (e.className && typeof e.className === 'string' ? '.' + e.className.split(' ').join('.') : '');
  const width = document.documentElement.clientWidth;
  const wide = [];
  const small = [];
  for (const e of document.querySelectorAll('body *')) {
    const r = e.getBoundingClientRect();
    if (r.width > 0 && (r.left < -0.5 || r.right > width + 0.5)) wide.push(`${name(e)} ${Math.round(r.left)}..${Math.round(r.right)}`);
    if (e.closest('svg') || e.tagName === 'SCRIPT') continue;
    const text = [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim());
    const size = parseFloat(getComputedStyle(e).fontSize);
    if (text && size < minText) small.push(`${name(e)} "${e.textContent.trim().slice(0, 20)}" ${size.toFixed(1)} px`);
  }
  // A label's size on the screen: its font size in the viewBox's units, scaled as drawn.
  const chartTexts = [...document.querySelectorAll('svg text')].map((t) => {
    const drawn = t.getBoundingClientRect().height / t.getBBox().height;
    return { text: t.textContent, px: parseFloat(getComputedStyle(t).fontSize) * drawn };
  });
  const score = document.getElementById('total-score');
  return {
    width,
    height: window.innerHeight,
    scrollWidth: document.documentElement.scrollWidth,
    scrollHeight: document.documentElement.scrollHeight,
    wide,
    small,
    scorePx: score ? parseFloat(getComputedStyle(score).fontSize) : 0,
    chartTexts,
  };
}

// Each size in turn on the open page, a screenshot of each as shotPath(name) names it.
// Returns what was measured, by size.
async function checkSizes(page, fail, shotPath) {
  const measured = {};
  for (const size of sizes) {
    await page.setViewport(size.viewport);
    const m = await page.evaluate(measure, size.minText);
    measured[size.name] = m;
    const at = `at ${size.name}: `;
    if (m.scrollWidth > m.width) fail(at + `the page is ${m.scrollWidth} px wide on a ${m.width} px screen`);
    if (m.wide.length) fail(at + 'wider than the screen: ' + m.wide.slice(0, 5).join('; '));
    if (size.wholeHeight && m.scrollHeight > m.height) fail(at + `the page is ${m.scrollHeight} px high on a ${m.height} px screen`);
    if (m.small.length) fail(at + `text under ${size.minText} px: ` + m.small.slice(0, 5).join('; '));
    if (m.scorePx < minScore) fail(at + `the score is ${m.scorePx} px`);
    if (!m.chartTexts.length) fail(at + 'the chart has no labels');
    const smallest = m.chartTexts.reduce((a, b) => (b.px < a.px ? b : a), { px: Infinity });
    if (smallest.px < minChartText) fail(at + `the chart's "${smallest.text}" is ${smallest.px.toFixed(1)} px`);
    console.log(`${size.name}: ${m.width}x${m.height}, page ${m.scrollWidth}x${m.scrollHeight}, score ${m.scorePx} px, ` +
                `smallest chart label ${smallest.px.toFixed(1)} px`);
    if (shotPath) {
      await page.screenshot({ path: shotPath(size.name), fullPage: true });
      console.log('screenshot: ' + shotPath(size.name));
    }
  }
  return measured;
}

module.exports = { checkSizes, sizes };
