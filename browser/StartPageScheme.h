#pragma once

typedef struct _WebKitWebContext WebKitWebContext;

namespace parlune {

// Serves the program's own "parlune:" pages from inside the program, to the
// program alone: web pages may neither navigate to them, frame them nor
// fetch them. Registered once per process.
void registerStartPageScheme(WebKitWebContext* context);

}  // namespace parlune
