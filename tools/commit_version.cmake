# Writes OUT, the source defining kBuildCommit (src/shell/build_commit.h), the commit the
# program is built from, for its version: the short commit, or empty where the commit is
# the release VERSION itself (tagged vVERSION or VERSION) or there is no history to ask
# (a source archive).
# The file is rewritten only when that changes, so that nothing is rebuilt for nothing.
cmake_minimum_required(VERSION 3.20)
set(commit "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --short=7 HEAD
                  OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed)
    execute_process(COMMAND ${GIT} -C ${SOURCE} tag --points-at HEAD
                    OUTPUT_VARIABLE tags OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" tags "${tags}")
    if(NOT "v${VERSION}" IN_LIST tags AND NOT "${VERSION}" IN_LIST tags)
      set(commit "${head}")
    endif()
  endif()
endif()
set(text "#include \"shell/build_commit.h\"\n\nconst char* const kBuildCommit = \"${commit}\";\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE "${OUT}" "${text}")
endif()
