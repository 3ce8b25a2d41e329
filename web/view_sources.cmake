# SPDX-License-Identifier: GPL-3.0-or-later
# The response view's Qt-free sources, free of the page's glue: the page's module compiles them,
# and so do the fuzzers that drive the view's boxes.
set(horomeru_web_view_sources
    ${PROJECT_SOURCE_DIR}/web/response_view.cpp
    ${PROJECT_SOURCE_DIR}/response/plot_scale.cpp
    ${PROJECT_SOURCE_DIR}/response/table_text.cpp
    ${PROJECT_SOURCE_DIR}/web/band_view.cpp
    ${PROJECT_SOURCE_DIR}/response/band_text.cpp
    ${PROJECT_SOURCE_DIR}/web/tolerance_view.cpp
    ${PROJECT_SOURCE_DIR}/response/tolerance_text.cpp
    ${PROJECT_SOURCE_DIR}/web/measured_view.cpp
    ${PROJECT_SOURCE_DIR}/response/measured_text.cpp)
