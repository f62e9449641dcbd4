# Tollbrae: the two everyday commands are `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

# Where scripts/fit-node puts a Node.js of the project's own when the machine's
# does not fit the front end; first on the PATH for every step below (an
# absent folder on the PATH is passed over).
TOLLBRAE_NODE_DIR ?= $(CURDIR)/.tools/node
export TOLLBRAE_NODE_DIR
ifeq ($(findstring $(TOLLBRAE_NODE_DIR)/bin:,$(PATH)),)
export PATH := $(TOLLBRAE_NODE_DIR)/bin:$(PATH)
endif

.PHONY: all deps build frontend frontend-data backend run serve test test-backend test-frontend test-e2e test-window bench build-cost clean

all: build

deps:
	@bash scripts/install-deps

frontend: deps
	@cd frontend && npm run build --silent

$(BUILD_DIR)/build.ninja:
	cmake -S backend -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

backend: $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The front end is built first: its output is embedded into the program.
# The build also writes $(BUILD_DIR)/command-manifest.json (every command and
# its argument keys), which the front end's wrapper test reads.
build: frontend
	@$(MAKE) --no-print-directory backend

# The matter types and their default tools (frontend/src/generated/) and the
# record types (frontend/src/api/generated/), as the back end defines them, are
# kept in the tree so the page builds without a back end; run this after
# changing them in the back end (the wrapper test, and for the records the
# build, fail until then).
frontend-data: $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) --target manifestgen -j $(JOBS)
	./$(BUILD_DIR)/manifestgen --matter-types frontend/src/generated/matterTypes.json
	./$(BUILD_DIR)/manifestgen --records frontend/src/api/generated/records.ts

run: build
	./$(BUILD_DIR)/tollbrae

# For a machine with no display: serve the page only and print its address
# (PORT=N keeps the same port from one start to the next).
PORT ?=
serve: build
	./$(BUILD_DIR)/tollbrae --serve $(if $(PORT),--port $(PORT))

# The suites run side by side, JOBS cores' worth at once (scripts/run-tests).
test: build
	@TEST_JOBS=$(JOBS) bash scripts/run-tests $(BUILD_DIR)

bench: build
	cmake --build $(BUILD_DIR) --target benches -j $(JOBS)
	@bash scripts/run-bench $(BUILD_DIR)

# What a clean build of the back end costs: a fresh build in build-cost/ with
# ccache disabled, then the report (README, "Build cost"). BASELINE=<ninja log>
# compares with another clean build, such as one of main.
COST_DIR ?= build-cost
build-cost:
	@python3 scripts/build-cost $(COST_DIR) --clean-build -j $(JOBS) $(if $(BASELINE),--baseline $(BASELINE))

clean:
	rm -rf $(BUILD_DIR) $(COST_DIR) frontend/dist
