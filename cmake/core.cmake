# The card's core: its logic in standard C++ alone (no Qt, no system's header), so that every
# system's front end builds on the same code. One definition for both builds: the card's own and
# the Windows side's (cmake/windows/), each of which includes this file with HGS_ROOT set to the
# source's root and the target hgs_chatlibrary made. Its folders are chatlibrary/, link/, card/
# and pigart/, beside the Qt front end's files there.
set(HGS_CORE_SOURCES
    card/card.cpp card/card.h
    card/cardobserver.h
    card/cardsettings.cpp card/cardsettings.h
    card/cardstate.h
    card/cardlayout.h
    card/cardtexts.h
    card/chatcapture.cpp card/chatcapture.h
    card/chatlines.cpp card/chatlines.h
    card/chatpasses.cpp card/chatpasses.h
    card/chatscan.cpp
    card/chattext.cpp card/chattext.h
    card/commandline.cpp card/commandline.h
    card/playercommands.cpp
    card/rolldisplay.cpp card/rolldisplay.h
    card/settingsfile.cpp card/settingsfile.h
    card/startnotice.cpp card/startnotice.h
    card/textrules.cpp card/textrules.h
    link/ansicodepage.cpp link/ansicodepage.h
    link/chatlibrary.cpp link/chatlibrary.h
    link/chatlink.cpp link/chatlink.h
    link/eventloop.h
    link/inprocesslibrary.cpp link/inprocesslibrary.h
    link/statusnumber.cpp link/statusnumber.h
    link/task.h
    pigart/pigart.cpp pigart/pigart.h
)
list(TRANSFORM HGS_CORE_SOURCES PREPEND ${HGS_ROOT}/)
add_library(hgs_core STATIC ${HGS_CORE_SOURCES})
target_include_directories(hgs_core PUBLIC ${HGS_ROOT}/card ${HGS_ROOT}/link ${HGS_ROOT}/pigart)
target_link_libraries(hgs_core PUBLIC hgs_chatlibrary)
set_target_properties(hgs_core PROPERTIES AUTOMOC OFF AUTORCC OFF)
