#include "host/show/ScorePageStyle.h"

namespace norvel::host::serve {

// Sizes are in rem of a root that grows with the screen from 16 px, no text is under 0.9 rem
// (14.4 px on a phone, 18 px on a screen of 1920 by 1080); the chart keeps its viewBox's
// shape and is as wide as its column, on a phone the page's width less 8 px each side.
const char* const kScorePageStyle = R"(
*{box-sizing:border-box}
html{font-size:clamp(16px,calc(0.45vw + 1.2vh),30px)}
body{font-family:system-ui,sans-serif;margin:0;padding:clamp(8px,0.8vw,1rem);background:#e9ecf1;color:#111;line-height:1.25}
h1{font-size:1.4rem;margin:0;overflow-wrap:anywhere}
h2{font-size:0.9rem;font-weight:600;text-transform:uppercase;letter-spacing:0.04em;color:#4a5260;margin:0 0 0.3rem}
p{margin:0}
.head{display:flex;flex-wrap:wrap;justify-content:space-between;align-items:baseline;gap:0.2rem 1.2rem;margin-bottom:0.5rem}
.times{display:flex;flex-wrap:wrap;gap:0.1rem 1rem;color:#333}
.lag{color:#9a3412;font-weight:600}
.board,.column{display:flex;flex-direction:column;gap:clamp(8px,0.8vw,1rem);min-width:0;min-height:0}
.panel{background:#fff;border-radius:0.4rem;padding:0.45rem 0.7rem;min-width:0}
.score{display:flex;flex-direction:column;font-size:1rem;font-weight:600;color:#4a5260}
.score strong{font-size:clamp(4.5rem,min(13vh,20vw),12rem);line-height:1;color:#111;font-variant-numeric:tabular-nums;overflow-wrap:anywhere}
.sums{display:flex;flex-wrap:wrap;gap:0 1rem;font-size:1.1rem}
table{border-collapse:collapse;width:100%;font-variant-numeric:tabular-nums}
th,td{padding:0.12rem 0.35rem;border-bottom:1px solid #dde1e7;text-align:right;white-space:nowrap}
th{font-size:0.9rem;color:#4a5260}
.bands td:first-child{white-space:normal;overflow-wrap:anywhere}
th:first-child,td:first-child{text-align:left;padding-left:0}
tr.total th,tr.total td{font-weight:bold;border-top:2px solid #111;color:#111;font-size:1rem}
.recent table{table-layout:fixed}
.recent td,.recent th{text-align:left;padding-left:0.25rem;padding-right:0.25rem}
.recent col.utc{width:3.3em}.recent col.band{width:2.9em}.recent col.dxcc{width:3.3em}.recent col.worth{width:26%}
.recent td.call{font-weight:600;white-space:normal;overflow-wrap:anywhere}
.recent td.worth{white-space:normal}
.recent tr.dupe td{color:#6b7280}
.recent tr.dupe td.call{text-decoration:line-through}
.worth b{display:inline-block;min-width:2.2em}
.tag{display:inline-block;font-size:0.9rem;border-radius:0.25rem;padding:0 0.3em}
.tag.mult{background:#d1fae5;color:#065f46}
.tag.dupe{background:#e5e7eb;color:#374151}
.tag.bad{background:#fee2e2;color:#991b1b}
.band-mults{list-style:none;margin:0;padding:0;display:grid;grid-template-columns:repeat(auto-fill,minmax(3rem,1fr));gap:0.25rem}
.band-mults li{display:flex;flex-direction:column;align-items:center;border:2px solid #dde1e7;border-radius:0.3rem;padding:0.1rem 0}
.band-mults li .band{font-size:0.9rem;color:#4a5260}
.band-mults li b{font-size:1.4rem;font-variant-numeric:tabular-nums}
.band-mults li.needed{border-color:#c2410c;background:#ffedd5}
.needed-line{margin-top:0.4rem}
.needed-line .band{display:inline-block;background:#ffedd5;border:1px solid #c2410c;border-radius:0.25rem;padding:0 0.3em;font-weight:600}
.figures{margin:0;display:grid;grid-template-columns:repeat(auto-fill,minmax(8.5rem,1fr));gap:0.3rem 0.8rem}
.figures dt{font-size:0.9rem;color:#4a5260}
.figures dd{margin:0}
.figures dd b{font-size:1.5rem;font-variant-numeric:tabular-nums}
.figures .wide{grid-column:1/-1}
.panel.chart{padding:0;overflow:hidden}
.chart svg{display:block;width:100%;height:auto}
#state{color:#4a5260;font-size:0.9rem;margin:0.3rem 0 0}
@media (min-width:768px){
.board{display:grid;grid-template-columns:minmax(0,1fr) minmax(0,1.25fr);align-items:start}
.column.progress{grid-column:1/-1;display:grid;grid-template-columns:minmax(0,1.4fr) minmax(0,1fr);align-items:start}
.chart svg{max-height:85vh}
}
@media (min-width:1180px) and (min-height:700px) and (orientation:landscape){
body{height:100vh;display:flex;flex-direction:column}
main{flex:1;min-height:0;display:flex;flex-direction:column}
.board{flex:1;grid-template-columns:minmax(0,0.85fr) minmax(0,1.2fr) minmax(0,1.45fr);align-items:stretch}
.score strong{font-size:clamp(4.5rem,min(13vh,7.5vw),12rem)}
.column.progress{grid-column:auto;display:flex;align-items:stretch}
.column>.panel:last-child{flex:1}
.column.progress>.chart{flex:1;position:relative}
.column.progress>.rates{flex:none}
.chart svg{position:absolute;inset:0;height:100%;max-height:none}
}
@media (min-width:1600px) and (min-height:900px) and (orientation:landscape){
.bands table,.recent table{font-size:1.15rem}
}
)";

// The section comes from this server, its texts escaped there.
const char* const kScorePageScript = R"(
const section = document.getElementById('score');
const state = document.getElementById('state');
const events = new EventSource('/events');
events.addEventListener('score', (e) => { section.innerHTML = e.data; state.textContent = 'live'; });
events.onopen = () => { state.textContent = 'live'; };
events.onerror = () => { state.textContent = 'connection lost: trying again'; };
)";

}  // namespace norvel::host::serve
