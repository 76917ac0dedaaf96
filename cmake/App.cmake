set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# The desktop front end (SDL2); headless builds work without it.
if(SDL2_FOUND AND SDL2_ttf_FOUND)
  trainsim_module(NAME app_desktop DIR src/app/desktop DEPS ${TRAINSIM_GAME_MODULES} SDL2::SDL2 SDL2_ttf::SDL2_ttf)
  target_compile_definitions(app_desktop PUBLIC TRAINSIM_HAS_DESKTOP=1)
else()
  message(STATUS "SDL2 or SDL2_ttf missing: trainsim builds without a window")
  trainsim_module(NAME app_desktop DIR src/app/desktop_none DEPS ${TRAINSIM_GAME_MODULES})
endif()

# Command line, local content server start-up, headless runner: testable apart from main().
trainsim_module(NAME app_cli DIR src/app/cli DEPS ${TRAINSIM_GAME_MODULES} app_desktop)
target_compile_definitions(app_cli PUBLIC TRAINSIM_VERSION="${PROJECT_VERSION}")

add_executable(trainsim src/app/main/trainsim.cpp)
target_link_libraries(trainsim PRIVATE app_cli)

if(EXISTS ${CMAKE_SOURCE_DIR}/src/app/pack/trainsim_pack.cpp)
  add_executable(trainsim-pack src/app/pack/trainsim_pack.cpp)
  target_link_libraries(trainsim-pack PRIVATE engine_io)
endif()
