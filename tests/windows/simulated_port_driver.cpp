// A port driver library for the tests: it exports the two calls a real one exports and
// answers them from the simulated board with a 27C512 in its socket, erased at every start,
// so that loading a driver library with --port-driver can be tested without a kernel
// driver and a parallel port.

#include <windows.h>

#include "hardware/chip_types.h"
#include "sim/simulated_board.h"

namespace {

CSimulatedBoard& Board() {
    static CSimulatedBoard s_board(TYPE_27C512);
    return s_board;
}

}  // namespace

// Exported as DlPortWritePortUchar and DlPortReadPortUchar (simulated_port_driver.def): the
// program's own functions of those names are declared with the board.
extern "C" void WINAPI SimulatedPortWrite(ULONG ulPort, UCHAR ucValue) {
    Board().WritePort(ulPort, ucValue);
}

extern "C" UCHAR WINAPI SimulatedPortRead(ULONG ulPort) {
    return Board().ReadPort(ulPort);
}
