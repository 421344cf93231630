// Found before Qt's own header only when a core library is compiled.
#error "A core unit must not include a widget or printing header: move it to the subsystem's windows/ folder."
