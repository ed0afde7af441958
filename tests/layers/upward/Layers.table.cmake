# Two layers: app above core.
set(CRATEON_LAYERS "core;app")
set(CRATEON_REACH_core "core")
set(CRATEON_REACH_app "app;core")
set(CRATEON_DEPENDS_core "")
set(CRATEON_DEPENDS_app "core")
