# kestrate-load: the load tool (a Beast client), beside the server in the build folder.
find_package(Threads REQUIRED)
add_library(kx_load STATIC
  ${PROJECT_SOURCE_DIR}/load/table_view.cpp
  ${PROJECT_SOURCE_DIR}/load/http_client.cpp
  ${PROJECT_SOURCE_DIR}/load/process_usage.cpp
  ${PROJECT_SOURCE_DIR}/load/run.cpp)
target_link_libraries(kx_load PUBLIC kx_engine Threads::Threads)
add_executable(kestrate-load ${PROJECT_SOURCE_DIR}/load/kestrate_load.cpp)
target_link_libraries(kestrate-load PRIVATE kx_load)
set_target_properties(kestrate-load PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
