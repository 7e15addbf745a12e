# Release build in build/, sanitizer test build in build-test/.
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all release run test bench fuzz install clean format

all: release

release:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build -j $(JOBS)

run: release
	./build/lmrconfig $(ARGS)

test:
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DLMR_TESTS=ON -DLMR_SANITIZE=ON >/dev/null
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DLMR_BENCH=ON >/dev/null
	cmake --build build-bench -j $(JOBS)

# Each fuzz harness runs FUZZ_SECONDS (default one minute) from its committed
# seeds; what it finds new stays in build-fuzz/corpus, a failing input in
# build-fuzz/NAME-crash-*.
FUZZ_SECONDS ?= 60
FUZZ_HARNESSES = definition clone_file receive format typed_entry edit_screen settings_text \
                 channel_csv diff manifest journal

fuzz:
	@command -v clang++ >/dev/null || (apt-get update -qq && apt-get install -y -qq clang)
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DLMR_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	@for h in $(FUZZ_HARNESSES); do \
	  mkdir -p build-fuzz/corpus/$$h; \
	  echo "fuzz $$h for $(FUZZ_SECONDS) s"; \
	  build-fuzz/fuzz/fuzz_$$h -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=build-fuzz/$$h- build-fuzz/corpus/$$h fuzz/corpus/$$h \
	    2>build-fuzz/$$h.log || { tail -30 build-fuzz/$$h.log; exit 1; }; \
	  grep -E 'stat::(number_of_executed_units|average_exec_per_sec)' build-fuzz/$$h.log; \
	done

install: release
	DESTDIR=$(DESTDIR) cmake --install build --prefix $(PREFIX)

format:
	find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-test build-bench build-fuzz
