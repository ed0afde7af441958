# app names widgets, which it never includes, and includes core through widgets' reach only.
set(CRATEON_LAYERS "core;widgets;app")
set(CRATEON_REACH_core "core")
set(CRATEON_REACH_widgets "widgets;core")
set(CRATEON_REACH_app "app;widgets;core")
set(CRATEON_DEPENDS_core "")
set(CRATEON_DEPENDS_widgets "core")
set(CRATEON_DEPENDS_app "widgets")
