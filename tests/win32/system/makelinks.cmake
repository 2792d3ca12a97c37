# Makes FOLDER anew with what the scratch file's test finds at the file's name: links of the Unix
# file system to a file, to a folder and to nothing, which Wine shows to the test as it shows them
# to the card, and the player's own file and folder that they point to.
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/victim-folder)
file(WRITE ${FOLDER}/victim.txt "the player's own file\n")
file(WRITE ${FOLDER}/victim-folder/inside.txt "the player's own folder\n")
file(CREATE_LINK victim.txt ${FOLDER}/link-to-file SYMBOLIC)
file(CREATE_LINK victim-folder ${FOLDER}/link-to-folder SYMBOLIC)
file(CREATE_LINK nowhere ${FOLDER}/dangling SYMBOLIC)
