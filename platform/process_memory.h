#pragma once
// The memory of the process as the system sees it.

namespace tilm {

// Gives the system back the memory the allocator keeps of what the process
// freed. The C library keeps the blocks every thread freed for the process, so a
// phase whose threads held tens of megabytes of texts would add them to the next
// phase's peak and leave them held after the command; giving them back takes a
// few milliseconds. Where the C library has no such call, nothing.
void GiveFreedMemoryBack();

}  // namespace tilm
