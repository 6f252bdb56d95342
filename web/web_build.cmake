# VELMORA_WEB=ON in a native build: the web page made once by an emscripten
# build of its own (the preset "web"'s settings) in <build>/web-build, its
# core tests run under node, its page tested in Chromium (tests/web), and
# velmora-render given --web-page.
include(ExternalProject)
find_program(EMCMAKE emcmake REQUIRED)
set(VELMORA_WEB_DIR ${PROJECT_BINARY_DIR}/web-build)
set(VELMORA_WEB_PAGE_TEMPLATE ${VELMORA_WEB_DIR}/web/velmora-page-template.html)
# emscripten's optimizer needs Debian's acorn, which a node from elsewhere
# does not look for by itself.
set(web_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
ExternalProject_Add(velmora_web_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${VELMORA_WEB_DIR}
  CONFIGURE_COMMAND ${web_env} ${EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> -G Ninja
                    -DCMAKE_BUILD_TYPE=Release -DVELMORA_SIMD=OFF -DVELMORA_DESKTOP=OFF -DVELMORA_BENCH=OFF
                    -DVELMORA_TESTS=${VELMORA_TESTS}
  BUILD_COMMAND ${web_env} ${CMAKE_COMMAND} --build <BINARY_DIR>
  # Its own build decides what is out of date.
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${VELMORA_WEB_PAGE_TEMPLATE})
