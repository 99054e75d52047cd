# The game: its four subsystems form one library, the program adds only the entry point.
file(GLOB_RECURSE game_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/platform/*.cpp
  ${PROJECT_SOURCE_DIR}/world/*.cpp
  ${PROJECT_SOURCE_DIR}/fighters/*.cpp
  ${PROJECT_SOURCE_DIR}/story/*.cpp)
list(REMOVE_ITEM game_sources ${PROJECT_SOURCE_DIR}/platform/main.cpp)
if(NOT game_sources)
  return()
endif()

add_library(game_core STATIC ${game_sources})
target_include_directories(game_core PUBLIC ${PROJECT_SOURCE_DIR})
velk_warnings(game_core)
velk_game_charset(game_core)
# Every host library the game uses; a library that does not exist yet is skipped.
foreach(lib host_system host_window host_display host_text host_scene host_xfile host_render host_audio)
  if(TARGET ${lib})
    target_link_libraries(game_core PUBLIC ${lib})
  endif()
endforeach()

if(EXISTS ${PROJECT_SOURCE_DIR}/platform/main.cpp)
  add_executable(game ${PROJECT_SOURCE_DIR}/platform/main.cpp)
  target_link_libraries(game PRIVATE game_core)
  velk_warnings(game)
  velk_game_charset(game)
endif()
