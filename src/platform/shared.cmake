# Small libraries of sources that the program, the speech module and the RTF
# fuzz target share, so that each is compiled once per build tree: the
# Windows-1252 codec and the RTF reader and writer. Included by src/ and by
# fuzz/ (which builds them with its own compiler and sanitizers).
set(_taveno_platform_dir ${CMAKE_CURRENT_LIST_DIR})

add_library(taveno_cp1252 STATIC ${_taveno_platform_dir}/cp1252.cpp ${_taveno_platform_dir}/cp1252.h)
target_include_directories(taveno_cp1252 PUBLIC ${_taveno_platform_dir}/..)
target_link_libraries(taveno_cp1252 PUBLIC Qt6::Core)

file(GLOB _taveno_rtf_srcs CONFIGURE_DEPENDS ${_taveno_platform_dir}/rtf/*.cpp ${_taveno_platform_dir}/rtf/*.h)
add_library(taveno_rtf STATIC ${_taveno_rtf_srcs})
target_link_libraries(taveno_rtf PUBLIC taveno_cp1252 Qt6::Core Qt6::Gui)
