// The call of a library's entry point whose calling convention is unknown,
// for the 32-bit program: __stdcall callees remove their arguments from the
// stack, __cdecl ones leave them to the caller, and both export the same
// plain names. No compiler-generated call can serve both, so this one keeps
// its stack pointer in %ebp, which both conventions preserve, and restores
// it from there after the call.
#include "platform/shared_library.h"

#if !defined(__i386__)
#error "only the 32-bit x86 program calls through argument words"
#endif

namespace orlix {

// cdecl itself: (function, words, count) at 8, 12 and 16 above the frame.
// The words are pushed from the last, so the first argument ends nearest
// the return address, as both conventions expect; the stack is 16-byte
// aligned at the call, which GCC-built callees assume.
__attribute__((naked)) std::int32_t CallWithArgumentWords(SharedLibrary::AnyFunction,
                                                          const std::uint32_t*, std::uint32_t) {
  asm("pushl %ebp\n\t"
      "movl %esp, %ebp\n\t"
      "pushl %esi\n\t"
      "movl 8(%ebp), %eax\n\t"
      "movl 12(%ebp), %esi\n\t"
      "movl 16(%ebp), %ecx\n\t"
      "leal (,%ecx,4), %edx\n\t"
      "subl %edx, %esp\n\t"
      "andl $-16, %esp\n\t"
      "addl %edx, %esp\n\t"
      "1:\n\t"
      "testl %ecx, %ecx\n\t"
      "jz 2f\n\t"
      "decl %ecx\n\t"
      "pushl (%esi,%ecx,4)\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "calll *%eax\n\t"
      "leal -4(%ebp), %esp\n\t"
      "popl %esi\n\t"
      "popl %ebp\n\t"
      "ret\n\t");
}

}  // namespace orlix
