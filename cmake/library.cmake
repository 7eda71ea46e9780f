# The library, as a DLL or a native shared object, and its installed package.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

add_library(vokm SHARED src/core/version.cpp ${VOKM_ENTRY_POINTS})
add_library(vokm::vokm ALIAS vokm)
target_include_directories(vokm
  PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
         $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
  PRIVATE src)

# The library calls nothing outside itself, so no loop may become a call of memset or memcpy.
set(self_contained -fno-exceptions -fno-rtti -fno-stack-protector
                   -fno-tree-loop-distribute-patterns -minline-all-stringops)
# Every loop starts on a 64-byte boundary, so that the speed of a short loop over the objects no
# longer follows where the linker happens to put it as other code changes size. Measured: the
# native Transpose_ma of 32f order 4 took 1.4 or 1.7 ns an object by placement alone, 1.4 aligned;
# the DLL's Invert_ma of 64f order 6 took 157 ns aligned against 176. It costs about 5% in size.
target_compile_options(vokm PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-falign-loops=64>)

if(WIN32)
  enable_language(RC)
  target_sources(vokm PRIVATE src/windows/entry.cpp src/windows/version.rc
                              ${VOKM_GENERATED}/vokm.def)
  set_target_properties(vokm PROPERTIES PREFIX "" RUNTIME_OUTPUT_NAME vokmz3-5.1)
  # Callers align the stack to 4 bytes only; a function that needs more aligns its own frame.
  target_compile_options(vokm PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:${self_contained};-mpreferred-stack-boundary=2>"
    $<$<COMPILE_LANGUAGE:CXX>:-fno-asynchronous-unwind-tables>)
  # Each file's kernels lie beside its entry points. Shared, the kernels of every file would go
  # where the linker sorts them by name, after all the entry points, so a change to any code would
  # move them against their callers: the Invert_ma of 64f order 6 took 155 ns or 176 to 190 by
  # where the kernels fell, with its own code unchanged. Copied into each file they move only with
  # it (162 to 168 ns however other code is placed), at 5% in size, and no slower elsewhere.
  # Copies of the inline constants draw a warning that no flag turns off, so this build shows no
  # warnings; tools/check-dll-warnings compiles the same files without these two flags, for their
  # warnings alone, and CI runs it. A standard object with no initializer would become writable
  # data (<algorithm> has one), and the library includes no header that has one.
  target_compile_options(vokm PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-weak;-w>)
  target_link_options(vokm PRIVATE -nostartfiles -static -s
                      LINKER:--entry=_dllEntry@12,--kill-at,--no-insert-timestamp)
  # Programs refer to name@bytes while the DLL exports plain names. dlltool maps one to the other.
  add_custom_command(TARGET vokm POST_BUILD
    COMMAND ${CMAKE_DLLTOOL} --kill-at --input-def ${VOKM_GENERATED}/vokm.def
            --output-lib $<TARGET_LINKER_FILE:vokm>)
else()
  set(version_script ${PROJECT_SOURCE_DIR}/cmake/exports.map)
  set_target_properties(vokm PROPERTIES VISIBILITY_INLINES_HIDDEN ON LINK_DEPENDS ${version_script})
  target_compile_options(vokm PRIVATE ${self_contained} -fno-semantic-interposition)
  target_link_options(vokm PRIVATE LINKER:--version-script=${version_script})
  if(NOT VOKM_SANITIZE)
    target_link_options(vokm PRIVATE -nostdlib LINKER:-z,defs,-z,relro)
  endif()
endif()

set(package_directory ${CMAKE_INSTALL_LIBDIR}/cmake/vokm)
write_basic_package_version_file(vokmConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(TARGETS vokm EXPORT vokm)
install(EXPORT vokm FILE vokmConfig.cmake NAMESPACE vokm:: DESTINATION ${package_directory})
install(FILES ${PROJECT_BINARY_DIR}/vokmConfigVersion.cmake DESTINATION ${package_directory})
install(FILES include/vokm.h TYPE INCLUDE)

# Unoptimised and instrumented, a kernel costs its whole compile again in every file that
# instantiates it, and most such copies lie in the three files of a family and type, one for each
# layout (by strides, by object pointers, by element pointers). The sanitized library compiles each
# such three as one file, in a quarter less processor time. The elementwise files share little and
# are the longest; they stay apart, so that none of them holds up the rest of the tree.
if(VOKM_SANITIZE)
  set_target_properties(vokm PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  foreach(file IN LISTS VOKM_ENTRY_POINTS)
    get_filename_component(name ${file} NAME_WE)
    string(REGEX REPLACE "_[A-Z]$" "" group ${name})
    if(NOT group MATCHES "^elementwise_")
      set_source_files_properties(${file} PROPERTIES UNITY_GROUP ${group})
    endif()
  endforeach()
endif()
