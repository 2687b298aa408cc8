# One library per source folder: every .cpp/.h of the folder, linked to the
# folders it stands on.
function(orvane_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;QT;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(orvane_${folder} STATIC ${sources})
  target_include_directories(orvane_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(orvane_${folder} PRIVATE -Wall -Wextra)
  list(TRANSFORM ARG_DEPENDS PREPEND orvane_ OUTPUT_VARIABLE deps)
  list(TRANSFORM ARG_QT PREPEND Qt6:: OUTPUT_VARIABLE qtlibs)
  target_link_libraries(orvane_${folder} PUBLIC ${deps} ${qtlibs} ${ARG_LIBS})
endfunction()

# One Qt Test executable per source folder: every tst_*.cpp of tests/<folder>
# with the shared main that runs each registered test class.
function(orvane_test folder)
  cmake_parse_arguments(ARG "NEEDS_POSTGRES" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  add_executable(tst_${folder} ${sources} ${CMAKE_CURRENT_SOURCE_DIR}/common/TestMain.cpp)
  target_include_directories(tst_${folder} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  list(TRANSFORM ARG_DEPENDS PREPEND orvane_ OUTPUT_VARIABLE deps)
  target_link_libraries(tst_${folder} PRIVATE orvane_testsupport ${deps} Qt6::Test)
  add_test(NAME ${folder} COMMAND tst_${folder})
  # Under CTest what a case needs (the PostgreSQL server, socat) is required:
  # the case fails, never skips, when it is missing. A crashing test reports at once: Qt's stack dump
  # through gdb can hang until the test's timeout.
  set(env "QT_QPA_PLATFORM=offscreen" "ORVANE_PG_SOCKET=${ORVANE_PG_DIR}" "ORVANE_REQUIRE_ALL=1"
    "QTEST_DISABLE_STACK_DUMP=1")
  set_tests_properties(${folder} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
  if(ARG_NEEDS_POSTGRES)
    set_tests_properties(${folder} PROPERTIES FIXTURES_REQUIRED postgres)
  endif()
endfunction()
