# Included by the top CMakeLists.txt for the ThreadSanitizer build: routes the calls of Qt's
# hand-off entry points through ThreadSanitizerHandOffs.cpp, and clone() through
# ThreadSanitizerClone.cpp, in the test binaries (the files are part of the test support library),
# in the program and the emulator, which the whole-program tests run, and in the fuzz corpus
# replays (fuzz/CMakeLists.txt).
set(tarnwell_hand_offs
  _ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv
  _ZN6QTimer14singleShotImplEiN2Qt9TimerTypeEPK7QObjectPN9QtPrivate15QSlotObjectBaseE
  _ZN11QThreadPool5startESt8functionIFvvEEi
  _ZN11QThreadPool8tryStartESt8functionIFvvEE
  _ZN11QThreadPool21startOnReservedThreadESt8functionIFvvEE)
list(TRANSFORM tarnwell_hand_offs PREPEND "LINKER:--wrap=")
set(tarnwell_shim_options
  LINKER:--undefined=tarnwellThreadSanitizerHandOffs LINKER:--undefined=tarnwellThreadSanitizerClone
  ${tarnwell_hand_offs})
target_link_options(tarnwell_test_support INTERFACE ${tarnwell_shim_options})

add_library(tarnwell_tsan_shim OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/ThreadSanitizerHandOffs.cpp ${CMAKE_CURRENT_LIST_DIR}/ThreadSanitizerClone.cpp)
target_link_libraries(tarnwell_tsan_shim PUBLIC Qt6::Core)
target_link_options(tarnwell_tsan_shim INTERFACE ${tarnwell_shim_options})
foreach(program tarnwell tarnwell-emulator)
  if(TARGET ${program})
    target_link_libraries(${program} PRIVATE tarnwell_tsan_shim)
  endif()
endforeach()
