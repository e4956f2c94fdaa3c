nordlint_add_fuzz_target(NAME resources SOURCE ${CMAKE_CURRENT_LIST_DIR}/ResourcesFuzz.cpp
  LIBS nordlint_rs nordlint_rescomp_lib)
# The blob parser and the note walk are internal to the platform library (not exported), so the
# fuzzer compiles them in, as the module tests do.
set(nordlint_resources_internals ${PROJECT_SOURCE_DIR}/Platform/RS/ResourceBlob.cpp
  ${PROJECT_SOURCE_DIR}/Platform/RS/DialogResource.cpp ${PROJECT_SOURCE_DIR}/Platform/RS/IconResource.cpp
  ${PROJECT_SOURCE_DIR}/Platform/RS/NoteSegment.cpp)
target_sources(replay_resources PRIVATE ${nordlint_resources_internals})
if(NORDLINT_FUZZ)
  target_sources(fuzz_resources PRIVATE ${nordlint_resources_internals})
endif()
