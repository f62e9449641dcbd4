# Tollbrae: the two everyday commands are `make run` and `make test`.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: all deps build frontend backend run test test-backend test-frontend test-e2e test-window bench build-cost clean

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
build: frontend
	@$(MAKE) --no-print-directory backend

run: build
	./$(BUILD_DIR)/tollbrae

test: build
	@bash scripts/run-tests $(BUILD_DIR)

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
