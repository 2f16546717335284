# cmake -DSRC=<driver folder> -DDST=<folder> -P copy_driver_files.cmake
# Copies what a driver folder holds at run time (the libraries, the description files and the platform
# library they load) and leaves the build's own files behind.
file(GLOB files LIST_DIRECTORIES false "${SRC}/*.DLL" "${SRC}/*.WRX" "${SRC}/*.so")
file(MAKE_DIRECTORY "${DST}")
file(COPY ${files} DESTINATION "${DST}")
