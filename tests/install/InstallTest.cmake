# Installs the program folder three times into one prefix: a fresh folder gets an empty
# book and the lookup tables the build made, a book the user has is kept byte for byte,
# and a link to a missing book stays a link to nothing rather than a new file appearing
# behind it.

function(install_folder)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
  endif()
endfunction()

set(book ${PREFIX}/book.ctk)
file(REMOVE_RECURSE ${PREFIX})

install_folder()
if(NOT EXISTS ${book})
  message(FATAL_ERROR "a fresh folder got no book.ctk")
endif()
# The pictures and pages of the windows come with the program itself, not with a
# build of the core alone.
if(GUI)
  foreach(supplied defaultphoto.jpg defaultpage.html)
    if(NOT EXISTS ${PREFIX}/${supplied})
      message(FATAL_ERROR "${supplied}, which the photo and calendar windows show, is missing")
    endif()
  endforeach()
  if(NOT EXISTS ${PREFIX}/lorvane.svg)
    message(FATAL_ERROR "the program's picture, which desktop entries name, is missing")
  endif()
  foreach(n 01 10)
    if(NOT EXISTS ${PREFIX}/cards/card${n}.png OR NOT EXISTS ${PREFIX}/cards/thumb${n}.png)
      message(FATAL_ERROR "the business cards' pictures of style ${n} are missing")
    endif()
  endforeach()
endif()
file(SIZE ${book} size)
if(NOT size EQUAL 0)
  message(FATAL_ERROR "the laid book is not empty: ${size} bytes")
endif()
foreach(table PostNo.ctk PhoneNo.ctk WorldTime.ctk)
  if(NOT EXISTS ${PREFIX}/${table})
    message(FATAL_ERROR "no ${table} beside the program")
  endif()
  file(READ ${BUILD_DIR}/program/${table} made HEX)
  file(READ ${PREFIX}/${table} laid HEX)
  if(NOT laid STREQUAL made)
    message(FATAL_ERROR "${table} beside the program differs from the one the build made")
  endif()
endforeach()

set(contact "张三,13900001111,,,,,,,,,,朋友,\r\n")
file(WRITE ${book} "${contact}")
install_folder()
# Compared as hex, byte for byte.
file(READ ${book} kept HEX)
string(HEX "${contact}" wanted)
if(NOT kept STREQUAL wanted)
  message(FATAL_ERROR "an existing book was replaced: ${kept}")
endif()

file(REMOVE ${book})
file(CREATE_LINK ${PREFIX}/elsewhere.ctk ${book} SYMBOLIC)
install_folder()
if(NOT IS_SYMLINK ${book} OR EXISTS ${PREFIX}/elsewhere.ctk)
  message(FATAL_ERROR "a link to a missing book was followed or replaced")
endif()

file(REMOVE_RECURSE ${PREFIX})
