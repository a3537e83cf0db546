// The expression evaluator over random byte code: every expression either
// yields a value or reports exactly one fatal error, and no reference reaches
// outside the variable block or the mapped engine memory.
//
// Input: 32 bytes for the 16-bit registers A-P, 32 bytes for the 32-bit
// registers dwA-dwH (array bases and addresses), then byte code.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "launcher/expressions.h"

namespace {

class CountingFatal final : public launcher::FatalReporter {
 public:
  void ReportFatal(std::string_view, std::string_view) override { ++count; }
  int count = 0;
};

class FixedTicks final : public launcher::TickSource {
 public:
  uint32_t Ticks() const override { return 3; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kRegisters = 64;
  if (size < kRegisters) return 0;
  launcher::AddressSpace addresses;
  std::vector<uint8_t> script(4096, 0);
  addresses.Map(launcher::kScriptMemoryAddress, script);
  CountingFatal fatal;
  FixedTicks ticks;
  launcher::Variables vars(addresses, fatal);
  vars.Reset();
  std::memcpy(vars.bytes().data() + launcher::block::kReg16, data, 32);
  std::memcpy(vars.bytes().data() + launcher::block::kReg32, data + 32, 32);
  launcher::Evaluator eval(vars, fatal, ticks, 0x1234);

  launcher::SpanCodeSource code(std::span(data + kRegisters, size - kRegisters));
  for (;;) {
    const size_t before = code.position();
    const int reportsBefore = fatal.count;
    const std::optional<uint32_t> value = eval.Evaluate(code);
    if (value.has_value() == (fatal.count != reportsBefore)) std::abort();
    if (fatal.count - reportsBefore > 1) std::abort();
    if (code.position() == before) break;  // nothing left
    if (value) {
      // Store the value where the code says, as the interpreter's assignments do.
      vars.Set({static_cast<launcher::VarKind>(*value % 6), *value >> 8 & 0xFFF, *value >> 20}, *value);
    }
  }
  return 0;
}
