# Runs the generator now, and again whenever a table or the generator changes.
# Sets VOKM_GENERATED, its directory, and VOKM_ENTRY_POINTS, the files of entry points.
find_package(Python3 3.11 REQUIRED COMPONENTS Interpreter)

file(GLOB generator_inputs CONFIGURE_DEPENDS api/*.toml tools/*.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${generator_inputs})

set(VOKM_GENERATED ${PROJECT_BINARY_DIR}/generated)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/generate.py
          sources ${VOKM_GENERATED} ${VOKM_TABLES}
  OUTPUT_VARIABLE VOKM_ENTRY_POINTS
  COMMAND_ERROR_IS_FATAL ANY)
