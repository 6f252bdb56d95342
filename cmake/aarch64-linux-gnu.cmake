# Cross-compiling for AArch64 with Debian's g++-aarch64-linux-gnu; the test
# programs run under qemu-user (CMakePresets.json, preset `aarch64`).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# AArch64 has fused multiply-add instructions, and GCC contracts into them
# by default: the order of floating-point operations is part of the
# behaviour, so never (CMakeLists.txt says the same for every build).
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

# Libraries and headers of the target only; CMake packages may also come
# from the host, for the header-only nlohmann-json.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
