// The score page's own style and script, inline in the page: it fetches nothing else.
#pragma once

namespace norvel::host::serve {

// One column on a phone, two on a tablet, three on a landscape screen from 1180 by 700,
// where the page fills the screen without scrolling; type and chart grow with the screen.
extern const char* const kScorePageStyle;
// Takes each new section from /events.
extern const char* const kScorePageScript;

}  // namespace norvel::host::serve
