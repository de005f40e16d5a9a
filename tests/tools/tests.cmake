# The central pupils-database program's logic and window.
foreach(t test_tools_classlist test_tools_cdbqov)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE cdbqov_lib)
  endif()
endforeach()
