# Shared fixture: temporary data folder, stepped engine, fake clock, seeded random, log capture.
trainsim_module(NAME test_support DIR tests/support DEPS engine_core GTest::gtest)
target_include_directories(test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)

# One test program per module folder: tests/<folder> tests the module of src/<folder>.
foreach(pair
    "engine_core;engine/core" "engine_io;engine/io" "engine_net;engine/net" "engine_render;engine/render"
    "engine_physics;engine/physics" "engine_anim;engine/anim" "engine_ui;engine/ui" "engine_audio;engine/audio"
    "sdk_android;sdk/android" "kits_haptics;kits/haptics" "kits_tween;kits/tween" "kits_railroad;kits/railroad"
    "kits_orbit_camera;kits/orbit_camera" "kits_sky;kits/sky" "kits_rain;kits/rain"
    "game_flow_gameover;game/flow/gameover" "game_driving_camera;game/driving/camera"
    "game_driving_world;game/driving/world" "game_driving_custommode;game/driving/custommode"
    "game_core_files;game/core/files" "game_core_net;game/core/net" "game_flow_settings;game/flow/settings"
    "game_services_ads;game/services/ads" "game_core_audio;game/core/audio" "game_core_ui;game/core/ui"
    "game_core_economy;game/core/economy" "game_driving_audio;game/driving/audio"
    "game_driving_train;game/driving/train" "game_driving_controls;game/driving/controls"
    "game_scenes_templates;game/scenes/templates"
    "game_scenes_routes;game/scenes/routes" "game_scenes;game/scenes/boot" "app_cli;app/cli"
    "app_desktop;app/desktop")
  list(GET pair 0 mod)
  list(GET pair 1 dir)
  trainsim_tests(NAME ${mod}_tests DIR tests/${dir} DEPS ${mod})
endforeach()

# End-to-end runs of whole scenes in stepped mode.
trainsim_tests(NAME scenario_tests DIR tests/scenarios DEPS app_cli)
