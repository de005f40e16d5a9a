# The demo test builds the demo installation with the demo builder and
# speaks through the fake speech module.
if(TARGET test_demo_demo)
  add_dependencies(test_demo_demo taveno_makedemo)
  set_tests_properties(demo_demo PROPERTIES TIMEOUT 900)
endif()

# The demo's word-list filter, tested on its own.
if(TARGET test_demo_wordfilter)
  target_sources(test_demo_wordfilter PRIVATE ${CMAKE_SOURCE_DIR}/demo/wordfilter.cpp)
  target_include_directories(test_demo_wordfilter PRIVATE ${CMAKE_SOURCE_DIR}/demo)
endif()
