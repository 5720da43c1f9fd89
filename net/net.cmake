# Online play's addresses (links.cpp: pure, for every build) and the desktop's
# network client: the table's creation over HTTP(S) and the socket over WS(S),
# with Boost.Beast on OpenSSL. Nothing of the game.
add_library(kx_links STATIC ${PROJECT_SOURCE_DIR}/net/link.cpp)
if(NOT EMSCRIPTEN)
  find_package(OpenSSL REQUIRED)
  find_package(Threads REQUIRED)
  find_package(Boost 1.74 REQUIRED)
  find_package(nlohmann_json 3 REQUIRED)
  file(GLOB NET_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/net/*.cpp)
  list(REMOVE_ITEM NET_SOURCES ${PROJECT_SOURCE_DIR}/net/link.cpp)
  add_library(kx_net STATIC ${NET_SOURCES})
  target_link_libraries(kx_net PUBLIC kx_links Boost::boost OpenSSL::SSL OpenSSL::Crypto Threads::Threads
                        nlohmann_json::nlohmann_json)
endif()
