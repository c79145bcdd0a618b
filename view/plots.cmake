# The pictures of mnk-view: axis ticks, the Braille canvas, the terminal plot
# and the SVG plot, with their tests. Included from the top-level list.
add_library(mnk_view_plots STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ticks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/braille_canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_plot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/svg_plot.cpp
)
target_include_directories(mnk_view_plots PUBLIC ${PROJECT_SOURCE_DIR})

if(BUILD_TESTING)
  # The test list finds GoogleTest in its own directory; its imported
  # targets are not seen here.
  if(NOT TARGET GTest::gtest_main)
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)
  add_executable(mnk_view_plot_tests ${PROJECT_SOURCE_DIR}/tests/view_plot_test.cpp)
  target_link_libraries(mnk_view_plot_tests PRIVATE mnk_view_plots GTest::gtest_main)
  # Listing the tests runs the program, under the emulator when cross building.
  gtest_discover_tests(mnk_view_plot_tests DISCOVERY_TIMEOUT 120)
endif()
