# The demo data: data/ staged into data-stage/ (XML as UTF-16LE with a byte-order mark), then packed into
# data.pak beside the executable.
#
# Generated content: a generator writes its files into ${CMAKE_BINARY_DIR}/data-stage (a custom command in
# its own tools/<name>/CMakeLists.txt, wrapped in a custom target) and registers both before this file is
# read:
#   set_property(GLOBAL APPEND PROPERTY BUSTLEWORK_DATA_GENERATORS my_target)
#   set_property(GLOBAL APPEND PROPERTY BUSTLEWORK_GENERATED_DATA ${CMAKE_BINARY_DIR}/data-stage/img/x.png)
# data.pak is repacked whenever data/ or a listed output changes. Generators must not write names that
# also exist in data/.

set(BUSTLEWORK_DATA_STAGE ${CMAKE_BINARY_DIR}/data-stage)
set(BUSTLEWORK_DATA_PAK ${CMAKE_BINARY_DIR}/data.pak)

# Folders are listed too: a file added or removed changes its folder's time, which restages.
file(GLOB_RECURSE BUSTLEWORK_DATA_FILES LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
get_property(BUSTLEWORK_DATA_GENERATORS GLOBAL PROPERTY BUSTLEWORK_DATA_GENERATORS)
get_property(BUSTLEWORK_GENERATED_DATA GLOBAL PROPERTY BUSTLEWORK_GENERATED_DATA)

add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/data-stage.staged
    COMMAND $<TARGET_FILE:paktool> stage ${CMAKE_SOURCE_DIR}/data ${BUSTLEWORK_DATA_STAGE}
    DEPENDS paktool ${CMAKE_SOURCE_DIR}/data ${BUSTLEWORK_DATA_FILES}
    COMMENT "Staging data/"
    VERBATIM)

add_custom_command(
    OUTPUT ${BUSTLEWORK_DATA_PAK}
    COMMAND $<TARGET_FILE:paktool> pack ${BUSTLEWORK_DATA_STAGE} ${BUSTLEWORK_DATA_PAK}
    DEPENDS paktool ${CMAKE_BINARY_DIR}/data-stage.staged ${BUSTLEWORK_GENERATED_DATA}
    COMMENT "Packing data.pak"
    VERBATIM)

add_custom_target(demo_data ALL DEPENDS ${BUSTLEWORK_DATA_PAK})
foreach(generator ${BUSTLEWORK_DATA_GENERATORS})
    add_dependencies(demo_data ${generator})
endforeach()
