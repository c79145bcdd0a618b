# SPDX-License-Identifier: MIT
# The pictures of mnk-view: axis ticks, the data both pictures draw, the
# Braille canvas, the terminal plot, the widths of the SVG's text and the SVG
# plot. Included from view/view.cmake.
add_library(mnk_view_plots STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ticks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plot_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/braille_canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_plot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_width.cpp
  ${CMAKE_CURRENT_LIST_DIR}/svg_plot.cpp
)
target_link_libraries(mnk_view_plots PUBLIC mnk_view_core)
