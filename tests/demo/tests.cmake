# The demo test builds the demo installation with the demo builder and
# speaks through the fake speech module.
if(TARGET test_demo_demo)
  add_dependencies(test_demo_demo taveno_makedemo)
  set_tests_properties(demo_demo PROPERTIES TIMEOUT 900)
endif()
