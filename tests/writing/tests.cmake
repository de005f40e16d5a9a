# Fake speech modules for the speech tests: one with all nine functions, one
# that lacks most of them.
foreach(fake fakesnrtts fakesnrtts_partial)
  add_library(${fake} SHARED ${CMAKE_CURRENT_LIST_DIR}/fakesnrtts.cpp)
  target_link_libraries(${fake} PRIVATE Qt6::Core)
  target_include_directories(${fake} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  set_target_properties(${fake} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    CXX_VISIBILITY_PRESET hidden)
endforeach()
target_compile_definitions(fakesnrtts_partial PRIVATE FAKE_PARTIAL)

foreach(t test_writing_speechengine test_writing_snrtts test_writing_speechqueue test_writing_spraakform
          test_writing_wordcompletion test_cards_cellactions)
  if(TARGET ${t})
    add_dependencies(${t} fakesnrtts fakesnrtts_partial snrtts)
  endif()
endforeach()
