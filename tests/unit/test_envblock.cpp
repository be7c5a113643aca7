/*
 * Checks how a variable is found and overwritten in a DOS environment block, and how the caller's
 * block is located through the process records in memory. The first tests run find_variable and
 * then store_value on a byte string and compare the whole block, including the stale bytes a
 * shorter value leaves at its end. A position is good only until the next store, because a store
 * can move the entries behind it. The later tests build a sparse memory image, hand it to
 * find_caller_environment through a read callback, and change an image that passes to see which
 * changes make the search refuse.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "commands/assign/envblock.h"
#include "platform/dos/caller.h"
#include "support.h"

using namespace std::string_literals;

namespace {

// Looks name up in a block made of bytes, then stores line into it when found; gives
// the whole block afterwards (its size unchanged) and the value found.
struct StoreResult {
    bool found;
    // Empty both for a missing variable and for one with an empty value; found tells the two
    // apart.
    std::string value;
    std::string block;
};

// Takes bytes by value, because the block points into the string and the store writes there; the
// table row keeps its original.
StoreResult store(std::string bytes, const std::string& name, const std::string& line) {
    // The size is the full length of the string, zero bytes included, so the block ends where the
    // row's literal ends.
    EnvBlock block{reinterpret_cast<unsigned char*>(bytes.data()),
                   static_cast<unsigned>(bytes.size())};
    ValuePos pos = find_variable(block, T(name));
    StoreResult r{pos.found, "", ""};
    if (pos.found) {
        // Copied before the store, which overwrites these bytes. The offset counts from the start
        // of the block.
        r.value = bytes.substr(pos.offset, pos.len);
        store_value(block, pos.offset, pos.len, T(line));
    }
    r.block = bytes;
    return r;
}

// A store moves everything behind the value up to the block's end, not just to the list's end.
// When "hello" becomes "hi" in the 17-byte block, the rest moves up 3 bytes and the last 3 bytes,
// "3\0\0", stay as they were. The expected blocks are split into two literals to show that
// leftover, and because a digit directly after \0 would be read as part of the octal escape.
TEST(EnvBlock, FindAndStore) {
    struct Row {
        const char* name;
        std::string block, var, line;
        bool found;
        std::string value, after;
    } rows[] = {
        {"shorter_value_moves_later_entries_up", "A=1\0B=hello\0C=3\0\0"s, "B", "hi", true, "hello",
         "A=1\0B=hi\0C=3\0\0"s
         "3\0\0"s},
        {"name_that_ends_another_name_is_not_taken", "MYPATH=/a\0PATH=/b\0\0"s, "PATH", "/c", true,
         "/b", "MYPATH=/a\0PATH=/c\0\0"s},
        {"name_inside_a_value_is_not_taken", "X=PATH=no\0PATH=yes\0\0"s, "PATH", "ok", true, "yes",
         "X=PATH=no\0PATH=ok\0\0"s
         "\0"s},
        {"longer_name_with_same_start_is_not_taken", "PATHS=1\0PATH=2\0\0"s, "PATH", "3", true, "2",
         "PATHS=1\0PATH=3\0\0"s},
        {"only_first_of_two_entries_changes", "V=one\0V=two\0\0"s, "V", "1", true, "one",
         "V=1\0V=two\0\0"s
         "\0\0"s},
        {"last_entry_moves_list_end_up_and_keeps_stale_bytes", "A=1\0Z=abcd\0\0junk"s, "Z", "x",
         true, "abcd",
         "A=1\0Z=x\0\0junk"s
         "unk"s},
        {"same_length_changes_only_the_value", "A=abc\0B=2\0\0"s, "A", "xyz", true, "abc",
         "A=xyz\0B=2\0\0"s},
        {"empty_line_leaves_name_and_equals", "A=abc\0B=2\0\0"s, "A", "", true, "abc",
         "A=\0B=2\0\0"s
         "2\0\0"s},
        {"empty_value_stays_empty", "A=\0B=2\0\0"s, "A", "", true, "", "A=\0B=2\0\0"s},
        {"case_matters", "path=1\0\0"s, "PATH", "x", false, "", "path=1\0\0"s},
        {"missing_variable_changes_nothing", "A=1\0\0"s, "B", "x", false, "", "A=1\0\0"s},
        {"entries_after_list_end_are_not_seen", "A=1\0\0B=2\0\0"s, "B", "x", false, "",
         "A=1\0\0B=2\0\0"s},
        {"name_without_equals_is_not_a_match", "AB\0A=1\0\0"s, "AB", "x", false, "",
         "AB\0A=1\0\0"s},
        {"empty_block_has_no_variables", "\0"s, "A", "x", false, "", "\0"s},
        {"search_stops_at_block_end", "A=1\0LONGNAM"s, "LONGNAME", "x", false, "", "A=1\0LONGNAM"s},
        {"value_without_zero_byte_ends_at_block_end", "A=1\0B=xyz"s, "B", "q", true, "xyz",
         "A=1\0B=qyz"s},
        // A name with a zero byte in it is compared within one entry only: it matches none.
        {"name_with_zero_byte_spans_no_entries", "A\0B=x\0\0"s, "A\0B"s, "y", false, "",
         "A\0B=x\0\0"s},
        {"name_ending_in_zero_byte_spans_no_entries", "A\0=x\0\0"s, "A\0"s, "y", false, "",
         "A\0=x\0\0"s},
        {"name_with_zero_byte_across_a_later_entry", "C=1\0A\0B=xy\0\0"s, "A\0B"s, "", false,
         "", "C=1\0A\0B=xy\0\0"s},
    };
    // The block is compared for missing variables too, which proves that a failed lookup leaves it
    // alone.
    for (const Row& r : rows) {
        StoreResult got = store(r.block, r.var, r.line);
        EXPECT_EQ(got.found, r.found) << r.name;
        EXPECT_EQ(got.value, r.value) << r.name;
        EXPECT_EQ(got.block, r.after) << r.name;
    }
}

// Shortening ANS1 from four characters to one moves the value of ANS2 from offset 15 to 12, so the
// second lookup has to come after the first store.
TEST(EnvBlock, StoresSeeTheBlockAsEarlierStoresLeftIt) {
    std::string bytes = "ANS1=aaaa\0ANS2=bbbb\0TAIL=t\0\0"s;
    EnvBlock block{reinterpret_cast<unsigned char*>(bytes.data()),
                   static_cast<unsigned>(bytes.size())};
    for (auto [name, line] : {std::pair{"ANS1", "x"}, std::pair{"ANS2", "yy"}}) {
        ValuePos pos = find_variable(block, T(name));
        ASSERT_TRUE(pos.found) << name;
        store_value(block, pos.offset, pos.len, T(line));
    }
    // The first store leaves a stale "t\0\0" behind the list's end; the second moves that up by 2
    // and leaves two more zero bytes, which makes "t\0\0\0\0". The total stays 28 bytes.
    EXPECT_EQ(bytes,
              "ANS1=x\0ANS2=yy\0TAIL=t\0\0"s
              "t\0\0\0\0"s);
}

// A memory image of a few segments; every byte that was not placed reads as 0xFF.
class Memory {
   public:
    // Bytes are kept by linear address, segment times 16 plus offset, so different segment and
    // offset pairs can name the same byte. A later put replaces an earlier one, which is how the
    // rows below alter a finished image.
    void put(unsigned seg, unsigned off, const std::vector<unsigned char>& bytes) {
        for (size_t k = 0; k < bytes.size(); ++k) mem_[seg * 16 + off + k] = bytes[k];
    }
    // Low byte first, as the processor stores words: 9FFFh is placed as FF, 9F.
    void put_word(unsigned seg, unsigned off, unsigned value) {
        put(seg, off, {lo(value), hi(value)});
    }
    // The memory-block header of the block at seg.
    void header(unsigned seg, char signature, unsigned owner, unsigned paragraphs) {
        // The header fills the paragraph just before the block: the signature at 0, the owner at 1
        // and the size in paragraphs at 3. 'M' means that another block follows, 'Z' that this is
        // the last.
        put(seg - 1, 0,
            {static_cast<unsigned char>(signature), lo(owner), hi(owner), lo(paragraphs),
             hi(paragraphs)});
    }
    // The result points to this object and copies nothing, so the image must outlive it.
    MemoryAccess access() const { return MemoryAccess{&Memory::byte_at, this}; }

   private:
    static unsigned char lo(unsigned v) { return static_cast<unsigned char>(v & 0xFF); }
    static unsigned char hi(unsigned v) { return static_cast<unsigned char>(v >> 8); }
    // Static, so that it can be passed as a plain function pointer; ctx brings the object back.
    static unsigned char byte_at(const void* ctx, unsigned short seg, unsigned short off) {
        const auto& m = static_cast<const Memory*>(ctx)->mem_;
        auto it = m.find(static_cast<unsigned long>(seg) * 16 + off);
        // FF is neither a zero byte nor a block signature, so a search that strays outside the
        // placed bytes cannot succeed by accident.
        return it == m.end() ? 0xFF : it->second;
    }
    std::map<unsigned long, unsigned char> mem_;
};

constexpr unsigned kOwn = 0x2000;     // the running program's process record
constexpr unsigned kParent = 0x1000;  // the caller's process record
constexpr unsigned kEnv = 0x0800;     // the caller's environment block

// A caller that passes every test: its record, its environment "A=1\0\0" in a block
// of 4 paragraphs followed by the next block's header, and the running program's
// record pointing at it.
Memory good_memory() {
    Memory m;
    // Offset 16h of a process record holds the parent's segment; the search for the caller starts
    // from this word.
    m.put_word(kOwn, 0x16, kParent);
    m.header(kParent, 'M', kParent, 0x100);
    // CD 20 is INT 20h, the end instruction at the start of a record.
    m.put(kParent, 0x00, {0xCD, 0x20});
    // The memory top, which must lie above kOwn unless the parent is its own parent.
    m.put_word(kParent, 0x02, 0x9FFF);
    m.put(kParent, 0x05, {0x9A});
    // A grandparent that is neither kOwn, which would be refused, nor kParent, which would mark a
    // root interpreter and lift the test of the memory top.
    m.put_word(kParent, 0x16, 0x0FF0);
    m.put_word(kParent, 0x2C, kEnv);
    // INT 21h followed by a far return, the system call entry of a record.
    m.put(kParent, 0x50, {0xCD, 0x21, 0xCB});
    m.header(kEnv, 'M', kParent, 4);
    m.put(kEnv, 0, {'A', '=', '1', 0, 0});
    // Four paragraphs from 0800h end at 0804h, where this header must lie; its block therefore
    // starts one paragraph later, at kEnv + 5.
    m.header(kEnv + 5, 'M', kParent, 0x20);  // the next block, right behind the environment
    return m;
}

// The end of the list within the first size bytes: the test of the walk, and of the
// DOS layer's window over a large block.
TEST(CallerEnvironment, ListEndWithinTheFirstBytes) {
    // Both zero bytes must be neighbours and lie below size. In A, 0, B, 0, 0 the pair is at
    // offsets 3 and 4, so size 5 finds it and size 4 does not.
    struct Row {
        std::vector<unsigned char> bytes;
        unsigned size;
        bool found;
    };
    const Row rows[] = {
        {{0, 0}, 0, false},
        {{0, 0}, 1, false},
        {{0, 0}, 2, true},
        {{'A', 0, 'B', 0}, 4, false},
        {{'A', 0, 'B', 0, 0}, 5, true},
        {{'A', 0, 'B', 0, 0}, 4, false},
    };
    for (const Row& r : rows) {
        Memory m;
        m.put(kEnv, 0, r.bytes);
        EXPECT_EQ(holds_list_end(m.access(), kEnv, r.size), r.found) << r.size;
    }
}

TEST(CallerEnvironment, AcceptsAGoodParentAndGivesItsBlock) {
    Memory m = good_memory();
    CallerEnvironment env{};
    ASSERT_TRUE(find_caller_environment(m.access(), kOwn, &env));
    EXPECT_EQ(env.segment, kEnv);
    // The size is in bytes: 4 paragraphs of 16.
    EXPECT_EQ(env.size, 64u);
}

// The records as DOSBox 0.74 holds them for a program started by a batch file: the
// root shell at 0118h is its own parent, gives its own segment as its memory top and
// holds EA at 05h; a shell started with COMMAND /C at 0191h has memory top 9FFFh.
TEST(CallerEnvironment, AcceptsDosBoxShellsAsMeasured) {
    // Writes one shell that owns both its own block and its environment. The header behind the
    // environment is left to the caller of the lambda.
    auto record = [](Memory& m, unsigned seg, unsigned top, unsigned parent, unsigned env,
                     unsigned paragraphs, unsigned env_paragraphs) {
        m.header(seg, 'M', seg, paragraphs);
        m.put(seg, 0x00, {0xCD, 0x20});
        m.put_word(seg, 0x02, top);
        m.put(seg, 0x05, {0xEA});
        m.put_word(seg, 0x16, parent);
        m.put_word(seg, 0x2C, env);
        m.put(seg, 0x50, {0xCD, 0x21, 0xCB});
        m.header(env, 'M', seg, env_paragraphs);
        m.put(env, 0, {'P', 'A', 'T', 'H', '=', 'Z', ':', '\\', 0, 0});
    };
    Memory root;
    // The sizes chain the blocks: 0118h + 12h = 012Ah is the header of the environment at 012Bh,
    // and 012Bh + 44h = 016Fh is the header of the block at 0170h. 44h paragraphs are the 1088
    // bytes expected below.
    record(root, 0x0118, 0x0118, 0x0118, 0x012B, 0x0012, 0x0044);
    root.header(0x0170, 'M', 0x0118, 0x0010);  // the block behind the root's environment
    root.put_word(0x0191, 0x16, 0x0118);
    CallerEnvironment env{};
    ASSERT_TRUE(find_caller_environment(root.access(), 0x0191, &env));
    EXPECT_EQ(env.segment, 0x012B);
    EXPECT_EQ(env.size, 1088u);

    Memory nested = root;
    // Here the environment at 0188h ends at 0190h, where the shell's own header already lies, so
    // no further header is needed. Its parent is the root, not itself, so its memory top has to be
    // above 01DBh.
    record(nested, 0x0191, 0x9FFF, 0x0118, 0x0188, 0x0040, 0x0008);
    nested.put_word(0x01DB, 0x16, 0x0191);
    ASSERT_TRUE(find_caller_environment(nested.access(), 0x01DB, &env));
    EXPECT_EQ(env.segment, 0x0188);
    EXPECT_EQ(env.size, 128u);
}

TEST(CallerEnvironment, EachTestRefusesInTurn) {
    // Sizes are treated in two ways. A parent block of 1000h paragraphs is accepted, since its
    // 65536 bytes are counted in 32 bits; an environment of that size counts as 0 bytes and is
    // refused.
    struct Row {
        const char* name;
        // A plain function pointer is enough, because the lambdas capture nothing and the segment
        // constants are known at compile time.
        void (*change)(Memory&);
        bool accepted;
    } rows[] = {
        {"last_block_signature_is_accepted",
         [](Memory& m) { m.header(kParent, 'Z', kParent, 0x100); }, true},
        {"parent_header_signature_wrong", [](Memory& m) { m.header(kParent, 'X', kParent, 0x100); },
         false},
        {"parent_header_owner_wrong", [](Memory& m) { m.header(kParent, 'M', kParent + 1, 0x100); },
         false},
        {"parent_block_below_256_bytes", [](Memory& m) { m.header(kParent, 'M', kParent, 15); },
         false},
        {"parent_block_of_exactly_256_bytes",
         [](Memory& m) { m.header(kParent, 'M', kParent, 16); }, true},
        {"parent_block_of_4096_paragraphs_counts_in_32_bits",
         [](Memory& m) { m.header(kParent, 'M', kParent, 0x1000); }, true},
        {"end_instruction_missing", [](Memory& m) { m.put(kParent, 0x01, {0x21}); }, false},
        {"far_jump_instead_of_far_call_is_accepted",
         [](Memory& m) { m.put(kParent, 0x05, {0xEA}); }, true},
        {"neither_far_call_nor_far_jump", [](Memory& m) { m.put(kParent, 0x05, {0xE9}); }, false},
        {"far_call_byte_at_the_wrong_place",
         [](Memory& m) {
             // The right opcode one byte too late: only offset 05h counts.
             m.put(kParent, 0x05, {0x90});
             m.put(kParent, 0x06, {0x9A});
         },
         false},
        {"system_call_missing", [](Memory& m) { m.put(kParent, 0x52, {0xCF}); }, false},
        {"memory_top_equal_to_own", [](Memory& m) { m.put_word(kParent, 0x02, kOwn); }, false},
        {"memory_top_below_own", [](Memory& m) { m.put_word(kParent, 0x02, kOwn - 1); }, false},
        {"memory_top_just_above_own", [](Memory& m) { m.put_word(kParent, 0x02, kOwn + 1); }, true},
        {"parent_of_parent_is_own", [](Memory& m) { m.put_word(kParent, 0x16, kOwn); }, false},
        // A root interpreter is its own parent; DOSBox's gives its own segment as its
        // memory top, below every child's record.
        {"root_interpreter_with_memory_top_below_own",
         [](Memory& m) {
             // A memory top of 1000h is below kOwn at 2000h and would be refused for another
             // parent; being its own parent makes it acceptable.
             m.put_word(kParent, 0x16, kParent);
             m.put_word(kParent, 0x02, kParent);
         },
         true},
        {"root_interpreter_with_memory_top_equal_to_own",
         [](Memory& m) {
             m.put_word(kParent, 0x16, kParent);
             m.put_word(kParent, 0x02, kOwn);
         },
         true},
        {"root_interpreter_with_memory_top_above_own",
         [](Memory& m) { m.put_word(kParent, 0x16, kParent); }, true},
        {"memory_top_below_own_and_parent_of_parent_elsewhere",
         [](Memory& m) {
             // The grandparent is 1001h, one off from the parent itself, so the exception for root
             // interpreters does not apply.
             m.put_word(kParent, 0x16, kParent + 1);
             m.put_word(kParent, 0x02, kParent);
         },
         false},
        {"root_interpreter_still_needs_its_signatures",
         [](Memory& m) {
             // The exception covers the memory top alone; the last byte of the system call entry
             // is changed here and still causes a refusal.
             m.put_word(kParent, 0x16, kParent);
             m.put_word(kParent, 0x02, kParent);
             m.put(kParent, 0x50, {0xCD, 0x21, 0xCF});
         },
         false},
        {"root_interpreter_still_needs_its_environment_owned",
         [](Memory& m) {
             m.put_word(kParent, 0x16, kParent);
             m.put_word(kParent, 0x02, kParent);
             m.header(kEnv, 'M', kOwn, 4);
         },
         false},
        {"environment_signature_wrong", [](Memory& m) { m.header(kEnv, 'm', kParent, 4); }, false},
        {"environment_last_block_needs_no_header_behind_it",
         [](Memory& m) {
             // The same broken next header would be refused after an 'M' block; after 'Z' it is
             // not looked at.
             m.header(kEnv, 'Z', kParent, 4);
             m.put(kEnv + 4, 0, {0xFF});
         },
         true},
        // A store moves bytes up to the block's end: a size that the chain of blocks
        // does not confirm would move the next header too.
        {"environment_size_two_paragraphs_too_large",
         [](Memory& m) { m.header(kEnv, 'M', kParent, 6); }, false},
        {"environment_size_one_paragraph_too_small",
         [](Memory& m) { m.header(kEnv, 'M', kParent, 3); }, false},
        {"next_header_with_a_wrong_signature", [](Memory& m) { m.put(kEnv + 4, 0, {'m'}); }, false},
        {"next_header_of_the_last_block", [](Memory& m) { m.put(kEnv + 4, 0, {'Z'}); }, true},
        {"block_ending_at_the_top_of_the_segments",
         [](Memory& m) {
             // FFF0h + 10h is exactly 10000h, so the last paragraph is FFFFh and the block just
             // fits. One paragraph more, as in the next row, does not.
             m.put_word(kParent, 0x2C, 0xFFF0);
             m.header(0xFFF0, 'Z', kParent, 0x10);
             m.put(0xFFF0, 0, {'A', '=', '1', 0, 0});
         },
         true},
        {"block_reaching_beyond_the_segments",
         [](Memory& m) {
             m.put_word(kParent, 0x2C, 0xFFF0);
             m.header(0xFFF0, 'Z', kParent, 0x11);
             m.put(0xFFF0, 0, {'A', '=', '1', 0, 0});
         },
         false},
        {"next_header_beyond_the_segments",
         [](Memory& m) {
             // The block fits, but 'M' promises a header at 10000h, which no 16-bit segment can
             // name. It must be refused and not looked up at segment 0.
             m.put_word(kParent, 0x2C, 0xFFF0);
             m.header(0xFFF0, 'M', kParent, 0x10);
             m.put(0xFFF0, 0, {'A', '=', '1', 0, 0});
         },
         false},
        {"environment_owned_by_another", [](Memory& m) { m.header(kEnv, 'M', kOwn, 4); }, false},
        {"environment_without_two_zero_bytes",
         [](Memory& m) {
             // Overwrites the second zero byte with B; the rest of the block reads as FF, so no
             // pair is left.
             m.put(kEnv, 0, {'A', '=', '1', 0, 'B'});
         },
         false},
        {"environment_of_size_0", [](Memory& m) { m.header(kEnv, 'M', kParent, 0); }, false},
        {"environment_of_4096_paragraphs_counts_as_0",
         [](Memory& m) { m.header(kEnv, 'M', kParent, 0x1000); }, false},
        {"two_zero_bytes_in_the_last_pair_of_the_block",
         [](Memory& m) {
             // The pair lies at offsets 14 and 15 of a 16-byte block, so the search must reach the
             // very last byte.
             std::vector<unsigned char> bytes(16, 'x');
             bytes[14] = bytes[15] = 0;
             m.header(kEnv, 'M', kParent, 1);
             m.put(kEnv, 0, bytes);
             m.put(kEnv + 1, 0, {'M'});
         },
         true},
        {"two_zero_bytes_just_behind_the_block",
         [](Memory& m) {
             // The zero bytes are at offsets 15 and 17 with the signature of the next header
             // between them, so a search that ran past the block would not find a pair either.
             std::vector<unsigned char> bytes(16, 'x');
             bytes[15] = 0;
             m.header(kEnv, 'M', kParent, 1);
             m.put(kEnv, 0, bytes);
             m.put(kEnv + 1, 0, {'M', 0});  // the next header: its signature is no zero
         },
         false},
    };
    for (const Row& r : rows) {
        // A fresh image for each row, so that no change carries over into the next.
        Memory m = good_memory();
        r.change(m);
        CallerEnvironment env{};
        EXPECT_EQ(find_caller_environment(m.access(), kOwn, &env), r.accepted) << r.name;
    }
}

}  // namespace
