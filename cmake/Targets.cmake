# Modules, lowest layer first. Dependencies point downward only:
# app -> game -> kits/sdk -> engine. Each module is one folder of concern.

# --- engine ---
trainsim_module(NAME engine_core DIR src/engine/core
  DEPS nlohmann_json::nlohmann_json Threads::Threads)
# Images decode through libpng and libjpeg-turbo (stb_image_write only encodes).
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
# Bundles check their stored entries' checksums with zlib's crc32 themselves.
find_package(ZLIB REQUIRED)
trainsim_module(NAME engine_io DIR src/engine/io
  DEPS engine_core PkgConfig::LIBZIP PkgConfig::SNDFILE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
target_include_directories(engine_io PUBLIC ${STB_INCLUDE_DIR})
# Debian's cpp-httplib is a compiled library whose headers need its own defines (TLS, zlib).
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
trainsim_module(NAME engine_net DIR src/engine/net
  DEPS engine_core engine_io CURL::libcurl PkgConfig::CPPHTTPLIB)
target_include_directories(engine_net PUBLIC ${HTTPLIB_INCLUDE_DIR})
trainsim_module(NAME engine_render DIR src/engine/render DEPS engine_io)
trainsim_module(NAME engine_physics DIR src/engine/physics DEPS engine_core)
trainsim_module(NAME engine_anim DIR src/engine/anim DEPS engine_core)
trainsim_module(NAME engine_ui DIR src/engine/ui DEPS engine_io engine_render)
trainsim_module(NAME engine_audio DIR src/engine/audio DEPS engine_io)

# --- SDK stand-ins ---
trainsim_module(NAME sdk_android DIR src/sdk/android DEPS engine_core)
trainsim_module(NAME sdk_ads DIR src/sdk/ads DEPS engine_core engine_ui)

# Consent forms, analytics, crash reports, messaging and notification permission (stand-ins).
trainsim_module(NAME sdk_consent DIR src/sdk/consent DEPS engine_core engine_ui)
trainsim_module(NAME sdk_analytics DIR src/sdk/analytics DEPS engine_core)

# --- kits ---
trainsim_module(NAME kits_haptics DIR src/kits/haptics DEPS engine_core)
trainsim_module(NAME kits_tween DIR src/kits/tween DEPS engine_ui engine_render)
trainsim_module(NAME kits_railroad DIR src/kits/railroad
  DEPS engine_physics engine_render engine_ui engine_anim)
trainsim_module(NAME kits_orbit_camera DIR src/kits/orbit_camera DEPS engine_render engine_physics)
trainsim_module(NAME kits_sky DIR src/kits/sky DEPS engine_render)
trainsim_module(NAME kits_rain DIR src/kits/rain DEPS engine_render)
trainsim_module(NAME kits_pickerwheel DIR src/kits/pickerwheel DEPS kits_tween)

# --- the game ---
trainsim_module(NAME game_core_files DIR src/game/core/files DEPS engine_io)
trainsim_module(NAME game_core_net DIR src/game/core/net DEPS engine_net engine_io game_core_files)
trainsim_module(NAME game_flow_settings DIR src/game/flow/settings
  DEPS engine_ui engine_render kits_tween game_core_ui game_core_audio)
trainsim_module(NAME game_services_ads DIR src/game/services/ads
  DEPS engine_ui engine_net engine_physics sdk_ads game_core_net game_core_ui game_core_audio)
trainsim_module(NAME game_core_audio DIR src/game/core/audio DEPS engine_audio game_flow_settings)
trainsim_module(NAME game_core_ui DIR src/game/core/ui
  DEPS engine_ui engine_anim kits_tween kits_haptics sdk_android game_core_audio)
trainsim_module(NAME game_core_economy DIR src/game/core/economy
  DEPS game_core_ui game_services_ads)
# The remote ad switches read the session counter: the two libraries refer to each other.
target_link_libraries(game_services_ads PUBLIC game_core_economy)
trainsim_module(NAME game_flow_gameover DIR src/game/flow/gameover
  DEPS engine_ui kits_tween kits_railroad game_core_ui game_core_audio game_core_economy game_services_ads
       game_driving_train game_driving_custommode game_services_store)
trainsim_module(NAME game_flow_missions DIR src/game/flow/missions
  DEPS engine_ui kits_tween kits_railroad game_core_ui game_core_audio game_core_economy game_services_ads
       game_driving_train game_driving_controls game_driving_custommode game_driving_camera game_flow_gameover
       game_flow_boot game_flow_selection game_services_selection sdk_analytics)
# The train's part registry holds the engine sound while the sound managers follow the train:
# the two static libraries refer to each other, which CMake links by repeating them.
trainsim_module(NAME game_driving_audio DIR src/game/driving/audio
  DEPS engine_audio kits_railroad game_core_files game_core_economy game_services_store)
trainsim_module(NAME game_driving_train DIR src/game/driving/train
  DEPS kits_railroad kits_tween game_core_files game_core_net game_core_ui game_core_economy game_driving_audio)
target_link_libraries(game_driving_audio PUBLIC game_driving_train)
trainsim_module(NAME game_driving_camera DIR src/game/driving/camera
  DEPS game_driving_train kits_orbit_camera game_driving_custommode)
trainsim_module(NAME game_driving_world DIR src/game/driving/world
  DEPS game_driving_train kits_sky kits_rain game_core_economy game_flow_gameover)
trainsim_module(NAME game_scenes_templates DIR src/game/scenes/templates
  DEPS game_core_ui game_core_economy game_flow_connectivity game_services_engagement game_scenes_store)
# The store scene: its builder, the store's card and its two popups' templates.
trainsim_module(NAME game_scenes_store DIR src/game/scenes/store DEPS game_flow_store)
trainsim_module(NAME game_driving_controls DIR src/game/driving/controls
  DEPS game_driving_train game_services_ads)
trainsim_module(NAME game_driving_custommode DIR src/game/driving/custommode
  DEPS game_driving_train game_driving_audio game_driving_controls game_driving_camera game_services_store)

# In-app campaigns, the loading promotion image, consent, analytics and push start-up.
trainsim_module(NAME game_services_engagement DIR src/game/services/engagement
  DEPS game_services_ads game_core_ui game_core_net game_core_files game_core_economy
       sdk_consent sdk_analytics sdk_android)

# The content store: catalogues, downloads and saved content; the store screen and its scene.
trainsim_module(NAME game_services_store DIR src/game/services/store
  DEPS engine_io engine_net game_core_files game_core_net game_core_ui game_core_economy game_services_ads
       game_driving_train)
# Train selection: the locomotive, coach and end-of-train catalogues and their unlocks.
trainsim_module(NAME game_services_selection DIR src/game/services/selection
  DEPS game_core_files game_core_economy game_core_ui game_driving_train game_services_store)

# The app shell: boot loader and loading panel, connectivity watcher, pause menu and photo mode,
# update/review/community prompts, and the menu scene "UI" that hosts the menus.
trainsim_module(NAME game_flow_boot DIR src/game/flow/boot
  DEPS game_core_ui game_core_net game_core_audio game_core_economy game_services_ads)
trainsim_module(NAME game_flow_connectivity DIR src/game/flow/connectivity
  DEPS game_core_ui game_core_net engine_net)
trainsim_module(NAME game_flow_pause DIR src/game/flow/pause
  DEPS game_core_ui game_core_audio game_driving_train game_driving_camera game_driving_custommode
       game_services_ads game_services_store engine_audio engine_render engine_io kits_tween)
trainsim_module(NAME game_flow_prompts DIR src/game/flow/prompts
  DEPS game_core_ui game_core_net sdk_android)
trainsim_module(NAME game_flow_store DIR src/game/flow/store
  DEPS game_services_store game_services_ads game_core_ui game_core_audio game_flow_boot)
trainsim_module(NAME game_flow_selection DIR src/game/flow/selection
  DEPS game_services_selection game_services_store game_services_ads game_core_ui game_core_economy
       game_flow_boot game_driving_train game_driving_custommode sdk_analytics)
# Promotions: the promotion record and banner, the promoted drive, the product bundle downloads.
trainsim_module(NAME game_services_promotion DIR src/game/services/promotion
  DEPS game_services_store game_services_selection game_flow_selection game_flow_boot game_services_ads
       game_core_ui game_core_audio game_core_files game_core_net game_driving_train)
trainsim_module(NAME game_flow_menu DIR src/game/flow/menu
  DEPS game_core_ui game_core_audio game_core_economy game_services_ads game_flow_boot game_driving_train
       game_flow_selection sdk_analytics)
trainsim_module(NAME game_flow_rewards DIR src/game/flow/rewards
  DEPS game_core_ui game_core_audio game_core_economy game_services_ads game_flow_menu kits_pickerwheel)
trainsim_module(NAME game_scenes_routes DIR src/game/scenes/routes
  DEPS game_driving_train game_driving_controls game_driving_audio game_driving_camera game_driving_world
       game_flow_pause)
trainsim_module(NAME game_scenes_menu DIR src/game/scenes/menu
  DEPS game_scenes_templates game_services_engagement game_flow_boot game_flow_settings game_flow_connectivity game_flow_prompts
       game_flow_menu game_flow_selection game_driving_world game_flow_rewards game_services_promotion)
trainsim_module(NAME game_scenes DIR src/game/scenes/boot
  DEPS game_scenes_templates game_scenes_routes game_scenes_menu game_flow_boot game_flow_pause
       game_services_engagement game_services_store game_services_selection)
# The mission menu and the mission scenes' pieces are built into the menu and route scenes.
target_link_libraries(game_scenes_menu PUBLIC game_flow_missions)
target_link_libraries(game_scenes_routes PUBLIC game_flow_missions)

# Every game module, for the executables and the scenario tests.
trainsim_modules_under(TRAINSIM_GAME_MODULES src/game)

# --- executables ---
include(cmake/App.cmake)
