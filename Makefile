# Release build in build/, sanitizer test build in build-test/.
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all release run test bench install clean format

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

install: release
	DESTDIR=$(DESTDIR) cmake --install build --prefix $(PREFIX)

format:
	find src tests tools bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build build-test build-bench
