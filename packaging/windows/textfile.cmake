# Copies a text file with Windows' line ends, for Notepad and its like:
#   cmake -DFROM=file -DTO=file -P textfile.cmake
file(READ ${FROM} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TO} "${text}")
