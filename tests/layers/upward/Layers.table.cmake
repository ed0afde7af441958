# Two layers: app above core.
set(CRATEON_LAYERS "core;app")
set(CRATEON_REACH_core "core")
set(CRATEON_REACH_app "app;core")
