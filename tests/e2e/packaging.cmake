# The Debian package (built in a tree of its own, kept between runs), and the
# set-up and build of `make play` (in another such tree).
if(TARGET kestrate)
  add_test(NAME e2e_package
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package_check.sh ${PROJECT_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/package-tree $<TARGET_FILE:xwd_pixel>)
  set_tests_properties(e2e_package PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 600)

  add_test(NAME e2e_play_setup
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/play_setup_check.sh ${PROJECT_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/play-tree $<TARGET_FILE:xwd_pixel>)
  set_tests_properties(e2e_play_setup PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
